// The two pickers, modal over the main window: a window among those open
// now (for a rule, an exception or an action that brings a window
// forward), and a file on the storage card (Import, Export, a program).
#pragma once

#include "settings/screens/app.h"

const DWORD PickedChars = 256;

struct PickedWindow {
  LONG Match;              // MatchClass, MatchTitle or MatchProcess
  WCHAR Text[PickedChars]; // what the rule compares: the class, the title or the program's file name
  WCHAR Title[PickedChars];  // the picked window's, when one was picked ("" when typed)
  WCHAR Class[PickedChars];
};

// Lists the top-level windows open now (EnumWindows), each with its class,
// title and its process's file name (the tool-help snapshot), other than
// the application's own. The user picks one and what to match, or types
// the text. `match` is the match offered first; with `fixed` it is the
// only one. False when cancelled or nothing was given.
bool PickWindow(App& app, LONG match, bool fixed, PickedWindow* picked);

// A file on the storage card, or anywhere the user goes from there. Files
// ending in `extension` are listed (all files when it is ""); with `save`
// the name may be a new file's, `name` offered first. The full path in `path`.
bool PickFile(App& app, const WCHAR* extension, bool save, const WCHAR* name, WCHAR (&path)[MAX_PATH]);
