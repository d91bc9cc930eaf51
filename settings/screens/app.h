// The application on its screens: the main window, the stack of pages shown
// in it (a top page, Keys, Settings or Exceptions, and below Keys a key's
// page, a rule's and an action's), the model they edit, and the bar's
// commands (Back, Apply, Revert, Import..., Export...). One App runs on the
// application's one UI thread, which owns all of it.
#pragma once

#include "settings/key_names.h"
#include "settings/learning.h"
#include "settings/model.h"
#include "settings/screens/layout.h"

struct App;
struct Page;

struct PageType {
  int Template;
  bool GrowsDown;  // its list takes the height there is
  void (*Init)(App& app, Page& page);
  void (*Fill)(App& app, Page& page);  // from the model, after every change
  void (*Command)(App& app, Page& page, int id, int code);
};

extern const PageType KeysPage, KeyPage, RulePage, ActionPage, SettingsPage, ExceptionsPage;

struct Page {
  const PageType* Type;
  HWND Window;
  Layout Placed;
  KeyId Key;               // a key's, a rule's and an action's page
  WCHAR RuleName[256];     // a rule's and an action's page: the rule's key name
  int ActionGesture;       // an action's page
};

const int PageDepth = 4;

struct App {
  HINSTANCE Instance;
  HWND Main;
  Protocol Messages;
  SettingsModel Model;
  KeyNames Names;  // the host's key names; none when no module runs
  Learning Learn;
  Page Pages[PageDepth];
  int Depth;       // pages open; the last one shows
  BYTE Layer;      // the Keys page's layer: 0, or 1 for the FN layer
  bool Filling;    // controls are being set from the model: their notifications are not edits
};

// Runs the screens until the user leaves; the program's exit code.
int RunScreens(HINSTANCE instance);

// Opens a page below the one showing (a key's, a rule's, an action's).
void OpenPage(App& app, const PageType& type, const KeyId& key, const WCHAR* ruleName, int gesture);
// Fills the page showing again from the model.
void Refill(App& app);

// A key's name for the screens: the host's name, else "Key 12"; with
// `layer` "FN+" before it on the FN layer.
void KeyName(const App& app, const KeyId& key, bool layer, WCHAR (&name)[64]);
// The binding of the page's key, made (active) when it has none and `make`.
Node PageBinding(App& app, const Page& page, bool make);
// The page's rule; made (and the binding) when missing and `make`.
Node PageRule(App& app, const Page& page, bool make);

// A message box over the main window; its answer (IDOK, IDYES, ...).
int Say(App& app, const WCHAR* text, UINT flags);
