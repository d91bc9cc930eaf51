// The foreground window and process as the key hook sees them, matched
// against the exception lists and a binding's rules.
//
// A ForegroundQuery starts each event. From then on the foreground window is
// asked at most once for the event, and its class name, its text and its
// process only when an exception list or a rule needs them: again only while
// a read gave an empty string (or no process). The file name of the
// foreground process is kept across events by process id on the host's
// thread, so a snapshot is taken only when the foreground process changes.
//
// A binding's rules are chosen through its rule index: each match type that
// has a rule before the best match so far is asked, in the order of its
// first rule, and its first rule with that text is found at once. That asks
// exactly what walking the rules in order asks, however many rules there
// are. A read that gives an empty string walks the rest in order, since an
// empty string is read again at each rule of its type.
//
// A file name of 100 characters or more does not fit the process name
// buffer: its process is remembered with an empty name, which matches no
// rule and no exception.
#include "hook/foreground.h"

#include "config/rule_index.h"
#include "explain/explain.h"
#include "tapmux.h"

namespace {

// The host's thread's cache of the foreground process's file name.
WCHAR CachedProcessName[ProcessNameChars];
DWORD CachedProcessNameLength;
DWORD CachedProcessId;

HWND ForegroundWindow(ForegroundQuery& query) {
  if (!query.WindowAsked) {
    query.Window = GetForegroundWindow();
    query.WindowAsked = true;
  }
  return query.Window;
}

typedef int(WINAPI* WindowStringRead)(HWND, LPWSTR, int);

// Reads the class name or text of the event's window unless an earlier read
// of the event gave it; empty on failure. Its length is what the read
// answered, within the buffer.
const WCHAR* ReadWindowString(ForegroundQuery& query, WindowStringRead read, WCHAR* buffer, DWORD* length) {
  if (buffer[0] != 0) return buffer;
  HWND window = ForegroundWindow(query);
  int count = window == NULL ? 0 : read(window, buffer, WindowStringChars);
  if (count <= 0) buffer[0] = 0;
  buffer[WindowStringChars - 1] = 0;
  *length = count <= 0 ? 0 : count < WindowStringChars ? (DWORD)count : WindowStringChars - 1;
  return buffer;
}

const WCHAR* ClassName(ForegroundQuery& query) {
  return ReadWindowString(query, GetClassNameW, query.ClassName, &query.ClassNameLength);
}

const WCHAR* WindowText(ForegroundQuery& query) {
  return ReadWindowString(query, GetWindowTextW, query.WindowText, &query.WindowTextLength);
}

// The process of the event's window, asked again while it is unknown.
const WCHAR* ProcessName(ForegroundQuery& query) {
  if (query.ProcessId == 0) query.ProcessId = IdentifyForegroundProcess(query);
  return query.ProcessName;
}

// The foreground's text for `matchType`, and its length.
const WCHAR* ForegroundText(ForegroundQuery& query, LONG matchType, DWORD* length) {
  const WCHAR* text;
  if (matchType == MatchClass) {
    text = ClassName(query);
    *length = query.ClassNameLength;
  } else if (matchType == MatchTitle) {
    text = WindowText(query);
    *length = query.WindowTextLength;
  } else {
    text = ProcessName(query);
    *length = query.ProcessNameLength;
  }
  return text;
}

// Keeps the part of `path` after its last backslash in `name`, or nothing
// when it is too long to keep.
void KeepFileName(const WCHAR* path, WCHAR* name) {
  const WCHAR* slash = wcsrchr(path, TEXT('\\'));
  const WCHAR* file = slash != NULL ? slash + 1 : path;
  name[0] = 0;
  if (wcslen(file) < ProcessNameChars) wcscpy(name, file);
}

// Finds process `id` in a snapshot and keeps its file name in `name`.
bool LookUpProcessName(DWORD id, WCHAR* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || snapshot == NULL) return false;
  PROCESSENTRY32 entry;
  memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof(entry);
  BOOL more = Process32First(snapshot, &entry);
  while (more && entry.th32ProcessID != id) more = Process32Next(snapshot, &entry);
  bool found = more != FALSE;
  if (found) {
    entry.szExeFile[MAX_PATH - 1] = 0;
    KeepFileName(entry.szExeFile, name);
  }
  CloseToolhelp32Snapshot(snapshot);
  return found;
}

bool Equal(const WCHAR* a, const WCHAR* b, bool ignoreCase) {
  return (ignoreCase ? _wcsicmp(a, b) : wcscmp(a, b)) == 0;
}

bool ListHas(const StringList& list, const WCHAR* text, bool ignoreCase) {
  for (DWORD i = 0; i < list.Count; i++)
    if (Equal(list.Items[i].Chars, text, ignoreCase)) return true;
  return false;
}

bool Matches(const WindowRule& rule, ForegroundQuery& query) {
  if (rule.MatchType < MatchClass || rule.MatchType > MatchProcess) return false;
  DWORD length;
  return Equal(rule.WindowText.Chars, ForegroundText(query, rule.MatchType, &length),
               rule.MatchType == MatchProcess);
}

// The rules from `first` on, one after the other.
WindowRule* SelectInOrder(const KeyBinding& binding, ForegroundQuery& query, DWORD first) {
  for (DWORD i = first; i < binding.RuleCount; ++i) {
    WindowRule* rule = RuleAt(binding, i);
    if (rule != NULL && rule->WindowText.Length != 0 && Matches(*rule, query)) return rule;
  }
  return RuleAt(binding, 0);
}

}  // namespace

void StartForegroundQuery(ForegroundQuery& query) {
  query.WindowAsked = false;
  query.Window = NULL;
  query.ClassName[0] = 0;
  query.WindowText[0] = 0;
  query.ClassNameLength = 0;
  query.WindowTextLength = 0;
  query.ProcessId = 0;
  query.ProcessNameBuffer[0] = 0;
  query.ProcessNameLength = 0;
  query.ThreadKnown = false;
  query.UsesCache = false;
  query.ProcessName = query.ProcessNameBuffer;
}

DWORD IdentifyForegroundProcess(ForegroundQuery& query) {
  HWND window = ForegroundWindow(query);
  DWORD id = 0;
  if (window != NULL) GetWindowThreadProcessId(window, &id);
  if (!query.ThreadKnown) {
    query.UsesCache = (LONG)GetCurrentThreadId() == ReadShared(&HostThreadId);
    query.ThreadKnown = true;
  }
  WCHAR* name = query.UsesCache ? CachedProcessName : query.ProcessNameBuffer;
  query.ProcessName = name;
  if (query.UsesCache && id != 0 && id == CachedProcessId) {
    query.ProcessNameLength = CachedProcessNameLength;
    return id;
  }
  bool found = id != 0 && LookUpProcessName(id, name);
  if (!found) name[0] = 0;
  query.ProcessNameLength = (DWORD)wcslen(name);
  if (query.UsesCache) {
    CachedProcessId = found ? id : 0;
    CachedProcessNameLength = query.ProcessNameLength;
  }
  return id;
}

bool IsExceptedWindow(const Configuration& config, ForegroundQuery& query) {
  if (config.ProcessExceptions.Count != 0) {
    const WCHAR* process = ProcessName(query);
    if (process[0] != 0 && ListHas(config.ProcessExceptions, process, true)) {
      EXPLAIN((TEXT("excepted: WindowExceptions\\Process lists \"%s\": passes"), process));
      return true;
    }
  }
  if (config.ClassExceptions.Count != 0 && ListHas(config.ClassExceptions, ClassName(query), false)) {
    EXPLAIN((TEXT("excepted: WindowExceptions\\Class lists \"%s\": passes"), ClassName(query)));
    return true;
  }
  if (config.TextExceptions.Count != 0 && ListHas(config.TextExceptions, WindowText(query), false)) {
    EXPLAIN((TEXT("excepted: WindowExceptions\\Text lists \"%s\": passes"), WindowText(query)));
    return true;
  }
  return false;
}

WindowRule* SelectWindowRule(const KeyBinding& binding, ForegroundQuery& query) {
  if (binding.RuleCount <= 1) return RuleAt(binding, 0);
  const RuleIndex& index = binding.Index;
  DWORD best = binding.RuleCount;
  for (int i = 0; i < 3; i++) {
    LONG matchType = index.Order[i];
    DWORD first = index.FirstRule[matchType];
    if (first >= best) break;
    DWORD length;
    const WCHAR* text = ForegroundText(query, matchType, &length);
    if (text[0] == 0) return SelectInOrder(binding, query, first + 1);
    DWORD found = FirstRuleMatching(binding, matchType, text, length);
    if (found < best) best = found;
  }
  return best < binding.RuleCount ? binding.Rules[best] : RuleAt(binding, 0);
}
