// world-app.exe: the applications of a scenario's world on Windows, one
// process per image name, the program copied under each name the script
// gives (\Windows\notes.exe, \Windows\tapmuxcfg.exe, ...) so that tool-help
// and the module see that image. The host program (windows/host) starts it
// with pipes for its standard input and output and sends commands, one a
// line, fields separated by tabs; each gets one line of reply:
//
//   window CLASS TITLE STYLE EXSTYLE CLOSES  a window in front; its handle (0: none made)
//   front HWND | none                        that window in front, or none; "ok"
//   tray STATUS                              the Bluetooth stack's tray window
//                                            <WCE_BTTRAY ""> answering STATUS; "ok"
//   send MESSAGE WPARAM LPARAM               the configuration application's message to
//                                            the control window (LPARAM "window": its own
//                                            first window); the trace line of the call
//   close-control                            WM_CLOSE to the control window; its trace line
//   reg KEY-LINE VALUE-LINE                  a registry edit in .reg syntax; "ok" or the fault
//   exit                                     the process ends
//
// A trace line comes after the tick count it was made at. Started without
// standard input (as a program the module opens), it writes its command
// line to the record and ends at once. What its windows receive goes to the
// record too (observe.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace world {

// The commands that need the windows' own thread: window, front, none, tray.
std::string OnWindowThread(const std::vector<std::string>& command);
// The first window this program made.
HWND FirstWindow();

// The configuration application's side: send and close-control.
std::string Speak(const std::vector<std::string>& command);

// What a window of the world received, and this program's start as one the
// module opened, as "world" lines of the record.
// RecordApart first: the record is a file of this process's own,
// TAPMUX_WIN32_LOG's name with ".world-PID" added.
void RecordApart();
void Observe(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ObserveStart();

// A script's registry edit: [KEY] and a value line, [KEY] alone, [-KEY].
std::string ApplyRegistryEdit(const std::string& keyLine, const std::string& valueLine);

}  // namespace world
