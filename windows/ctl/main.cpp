// tapmux-ctl: the configuration application's side of tapmux's control
// protocol, as a command line. It finds the module's control window by its
// class and speaks each of its messages, printing what comes back.
#include "windows/ctl/listener.h"
#include "windows/ctl/protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t Usage[] =
    L"usage: tapmux-ctl [--wait MS] COMMAND [OPTIONS]\n"
    L"Talks to tapmux.dll through its control window (class _TAPMUX_EVENTS_WND_CLASS_).\n"
    L"\n"
    L"Commands:\n"
    L"  learn [--count N] [--timeout MS]\n"
    L"        switch learning mode on for a window of this program, print every key\n"
    L"        event as \"key-event TYPE INDEX\", and switch it off again after N events\n"
    L"        (default: no limit) or MS milliseconds (default 10000)\n"
    L"  learn-on WINDOW   switch learning mode on for the window handle WINDOW\n"
    L"  learn-off         switch learning mode off\n"
    L"  key-names [--to WINDOW]\n"
    L"        ask for the host's key names and print them, one line each:\n"
    L"        key INDEX \"NAME\"; with --to they are sent to WINDOW instead\n"
    L"  fn-key            print the key index of the FN key (0: no FN key)\n"
    L"  settings-changed  make the module reload its configuration from the registry\n"
    L"\n"
    L"Options:\n"
    L"  --wait MS   wait up to MS milliseconds for the control window (default 0)\n"
    L"  --help      show this text\n"
    L"\n"
    L"Every message is printed with the module's answer, e.g. \"learning-mode on = 1\".\n"
    L"Exit code: 0 done, 1 no control window or the module refused, 2 usage.\n";

// The command line split up: WaitMs comes from before the command, Arguments holds the raw words
// after it, which the chosen command reads itself.
struct Options {
  DWORD WaitMs = 0;
  std::wstring Command;
  std::vector<std::wstring> Arguments;
};

int UsageError() {
  std::fputws(Usage, stderr);
  return 2;
}

// A window handle or count given as decimal or 0x hexadecimal.
bool Number(const std::wstring& text, unsigned long long* value) {
  // wcstoull converts nothing in an empty text and leaves `end` at its terminator, which the last
  // test would take for a valid 0.
  if (text.empty()) return false;
  // The whole text has to be used up: "12x" stops at the x and is refused. Base 0 lets the prefix
  // choose the base, so "0x10" is 16 and "010" is 8.
  wchar_t* end = nullptr;
  *value = std::wcstoull(text.c_str(), &end, 0);
  return *end == 0;
}

// The value of option `name` among the command's arguments, if given.
bool OptionValue(const Options& o, const wchar_t* name, unsigned long long* value, bool* bad) {
  // The first match decides; a second use of the same option is not looked at.
  for (size_t i = 0; i < o.Arguments.size(); i++) {
    if (o.Arguments[i] != name) continue;
    // `*bad` is set but not cleared, so one flag can go through several calls and be tested once
    // after them. With "--count --timeout 5" the word after --count is no number, which makes it
    // bad.
    if (i + 1 >= o.Arguments.size() || !Number(o.Arguments[i + 1], value)) *bad = true;
    return !*bad;
  }
  return false;
}

// Returns when the control window has answered. While it waits, this thread still handles messages
// sent to its own windows, which is how the listener can be called during a request.
LRESULT Send(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(control, message, wParam, lParam);
}

int LearningOn(HWND control, const ProtocolMessages& m, HWND window) {
  LRESULT result = Send(control, m.LearningMode, 1, (LPARAM)window);
  std::printf("learning-mode on = %ld\n", (long)result);
  // Any answer but 1 counts as a refusal, including the 0 that SendMessageW gives when the send
  // itself fails.
  return result == 1 ? 0 : 1;
}

// The answer is printed but does not change the exit code.
int LearningOff(HWND control, const ProtocolMessages& m) {
  std::printf("learning-mode off = %ld\n", (long)Send(control, m.LearningMode, 0, 0));
  return 0;
}

// Options are checked before anything is sent, so a usage error leaves the module's mode alone.
// The listener has to exist before learning starts, because its handle goes with the request.
// Learning is switched off after the loop whether the count or the timeout ended it; a process
// killed in between does not get that far.
int Learn(HWND control, const ProtocolMessages& m, const Options& o) {
  unsigned long long count = 0, timeout = 10000;
  bool bad = false;
  OptionValue(o, L"--count", &count, &bad);
  OptionValue(o, L"--timeout", &timeout, &bad);
  if (bad) return UsageError();
  HWND listener = CreateListener(m);
  // A refused request ends here without a switch-off, as this call turned nothing on.
  if (!listener || LearningOn(control, m, listener) != 0) return 1;
  ListenForKeyEvents(listener, (unsigned)count, (DWORD)timeout);
  LearningOff(control, m);
  // With --count 3 and two events before the timeout the result is 1; without a limit, no events
  // at all is still 0.
  return count == 0 || KeyEventsReceived() >= count ? 0 : 1;
}

// The names come back as WM_COPYDATA while the request is being sent.
int KeyNames(HWND control, const ProtocolMessages& m, const Options& o) {
  unsigned long long to = 0;
  bool bad = false;
  bool elsewhere = OptionValue(o, L"--to", &to, &bad);
  if (bad) return UsageError();
  HWND listener = CreateListener(m);
  HWND target = elsewhere ? (HWND)(UINT_PTR)to : listener;
  // The send finishes before printf prints, so the lines the listener prints while it waits come
  // out ahead of this one.
  std::printf("key-names = %ld\n", (long)Send(control, m.KeyNames, 0, (LPARAM)target));
  // Tells about this program's own window: when --to names another window the listener gets
  // nothing, and this line appears whatever the other window received.
  if (!KeyNamesReceived()) std::printf("no key names\n");
  return 0;
}

// Commands without options insist on an empty argument list, and learn-on tests the count before
// it reads its argument. A command with the wrong arguments falls through to the usage error at
// the end.
int Run(HWND control, const Options& o) {
  ProtocolMessages m = RegisterProtocol();
  const std::wstring& c = o.Command;
  unsigned long long window = 0;
  if (c == L"learn") return Learn(control, m, o);
  if (c == L"learn-on" && o.Arguments.size() == 1 && Number(o.Arguments[0], &window))
    return LearningOn(control, m, (HWND)(UINT_PTR)window);
  if (c == L"learn-off" && o.Arguments.empty()) return LearningOff(control, m);
  if (c == L"key-names") return KeyNames(control, m, o);
  if (c == L"fn-key" && o.Arguments.empty()) {
    std::printf("fn-key = %ld\n", (long)Send(control, m.FnKeyCode, 0, 0));
    return 0;
  }
  if (c == L"settings-changed" && o.Arguments.empty()) {
    std::printf("settings-changed = %ld\n", (long)Send(control, m.SettingsChanged, 0, 0));
    return 0;
  }
  return UsageError();
}

// Asked before the control window is looked for, so a misspelt command fails at once instead of
// after the --wait time. A command added to Run has to be added here too, or it is never reached.
bool IsCommand(const std::wstring& c) {
  for (const wchar_t* known : {L"learn", L"learn-on", L"learn-off", L"key-names", L"fn-key", L"settings-changed"})
    if (c == known) return true;
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::setvbuf(stdout, NULL, _IONBF, 0);  // a reader sees each line as it is printed
  Options o;
  int i = 1;
  // Options for the program itself stand before the command; the first word without a leading dash
  // ends the loop, and later dashes belong to the command.
  for (; i < argc && argv[i][0] == L'-'; i++) {
    unsigned long long ms = 0;
    if (std::wcscmp(argv[i], L"--help") == 0) {
      std::fputws(Usage, stdout);
      return 0;
    }
    // The order of the tests matters: argv[i + 1] is read once it is known to exist.
    if (std::wcscmp(argv[i], L"--wait") != 0 || i + 1 >= argc || !Number(argv[i + 1], &ms)) return UsageError();
    o.WaitMs = (DWORD)ms;
    // Steps over the value: in "--wait 5000 fn-key" i goes from 1 to 2 here and to 3 in the loop
    // header, where the command is.
    i++;
  }
  if (i >= argc || !IsCommand(argv[i])) return UsageError();
  o.Command = argv[i];
  o.Arguments.assign(argv + i + 1, argv + argc);
  HWND control = FindControlWindow(o.WaitMs);
  if (!control) {
    std::printf("no control window\n");
    return 1;
  }
  return Run(control, o);
}
