// The foreground window and process as the key hook sees them, matched
// against the exception lists and a binding's rules.
//
// IsExceptedWindow starts an event. From then on the foreground window, its
// class name, its text and its process are each asked at most once for the
// event, and only when an exception list or a rule needs them. The file name
// of the foreground process is kept across events by process id, so a
// snapshot is taken only when the foreground process changes.
//
// A file name of 100 characters or more does not fit ForegroundProcessName:
// its process is remembered with an empty name, which matches no rule and no
// exception.
#include "hook/foreground.h"

namespace {

const size_t ProcessNameChars = 100;
const int WindowStringChars = 64;

WCHAR ForegroundProcessName[ProcessNameChars];
DWORD CachedProcessId;
WCHAR ForegroundClassName[WindowStringChars];
WCHAR ForegroundWindowText[WindowStringChars];
DWORD EventProcessId;

// What the current event has asked already, and the window it was given.
struct EventQueries {
  bool Window, Class, Text, Process;
};
EventQueries Asked;
HWND EventWindow;

HWND ForegroundWindow() {
  if (!Asked.Window) {
    EventWindow = GetForegroundWindow();
    Asked.Window = true;
  }
  return EventWindow;
}

typedef int(WINAPI* WindowStringRead)(HWND, LPWSTR, int);

// Reads the class name or text of the event's window; empty on failure.
void ReadWindowString(WindowStringRead read, WCHAR* buffer) {
  buffer[0] = 0;
  HWND window = ForegroundWindow();
  if (window == NULL || read(window, buffer, WindowStringChars) <= 0) buffer[0] = 0;
  buffer[WindowStringChars - 1] = 0;
}

const WCHAR* ClassName() {
  if (!Asked.Class) {
    ReadWindowString(GetClassNameW, ForegroundClassName);
    Asked.Class = true;
  }
  return ForegroundClassName;
}

const WCHAR* WindowText() {
  if (!Asked.Text) {
    ReadWindowString(GetWindowTextW, ForegroundWindowText);
    Asked.Text = true;
  }
  return ForegroundWindowText;
}

DWORD EventProcess() {
  if (!Asked.Process) {
    EventProcessId = IdentifyForegroundProcess();
    Asked.Process = true;
  }
  return EventProcessId;
}

void ForgetProcess() {
  ForegroundProcessName[0] = 0;
  CachedProcessId = 0;
}

// Keeps the part of `path` after its last backslash, or nothing when it is
// too long to keep.
void KeepFileName(const WCHAR* path) {
  const WCHAR* slash = wcsrchr(path, TEXT('\\'));
  const WCHAR* name = slash != nullptr ? slash + 1 : path;
  ForegroundProcessName[0] = 0;
  if (wcslen(name) < ProcessNameChars) wcscpy(ForegroundProcessName, name);
}

// Finds process `id` in a snapshot and keeps its file name.
bool LookUpProcessName(DWORD id) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || snapshot == NULL) return false;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  BOOL more = Process32First(snapshot, &entry);
  while (more && entry.th32ProcessID != id) more = Process32Next(snapshot, &entry);
  bool found = more != FALSE;
  if (found) {
    entry.szExeFile[MAX_PATH - 1] = 0;
    KeepFileName(entry.szExeFile);
  }
  CloseToolhelp32Snapshot(snapshot);
  return found;
}

bool Equal(const WCHAR* a, const WCHAR* b, bool ignoreCase) {
  return (ignoreCase ? _wcsicmp(a, b) : wcscmp(a, b)) == 0;
}

bool ListHas(const StringList& list, const WCHAR* text, bool ignoreCase) {
  for (const WString& entry : list) {
    if (Equal(entry.c_str(), text, ignoreCase)) return true;
  }
  return false;
}

bool Matches(const WindowRule& rule) {
  const WCHAR* text = rule.WindowText.c_str();
  switch (rule.MatchType) {
    case 0:
      return Equal(text, ClassName(), false);
    case 1:
      return Equal(text, WindowText(), false);
    case 2:
      EventProcess();
      return Equal(text, ForegroundProcessName, true);
    default:
      return false;
  }
}

}  // namespace

DWORD IdentifyForegroundProcess() {
  HWND window = ForegroundWindow();
  DWORD id = 0;
  if (window != NULL) GetWindowThreadProcessId(window, &id);
  if (id == 0) {
    ForgetProcess();
    return 0;
  }
  if (id == CachedProcessId) return id;
  if (LookUpProcessName(id)) {
    CachedProcessId = id;
  } else {
    ForgetProcess();
  }
  return id;
}

bool IsExceptedWindow(const Configuration& config) {
  Asked = EventQueries();
  EventProcessId = 0;
  ForegroundClassName[0] = 0;
  ForegroundWindowText[0] = 0;
  if (!config.ProcessExceptions.empty()) {
    EventProcess();
    if (ForegroundProcessName[0] != 0 && ListHas(config.ProcessExceptions, ForegroundProcessName, true))
      return true;
  }
  if (!config.ClassExceptions.empty() && ListHas(config.ClassExceptions, ClassName(), false))
    return true;
  if (!config.TextExceptions.empty() && ListHas(config.TextExceptions, WindowText(), false))
    return true;
  return false;
}

WindowRule* SelectWindowRule(const KeyBinding& binding) {
  for (DWORD i = 1; i < binding.RuleCount; ++i) {
    WindowRule* rule = RuleAt(binding, i);
    if (rule != nullptr && !rule->WindowText.empty() && Matches(*rule)) return rule;
  }
  return RuleAt(binding, 0);
}
