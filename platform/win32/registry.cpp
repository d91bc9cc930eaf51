// The registry: the access rights Windows CE ignores, and its change
// notifications, made of RegNotifyChangeKeyValue on an event.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"
#include "platform/win32/record.h"
#include "platform/text/trace_format.h"

#include <map>

namespace {

// Windows CE ignores the access asked for, and the module asks for none; the
// desktop takes 0 literally, and such a key can do nothing. It gets every
// right the caller may have: reading and writing, or reading alone (which
// holds the notifications) where writing is denied.
template <class Open>
LONG WithRights(REGSAM samDesired, Open open) {
  if (samDesired != 0) return open(samDesired);
  LONG result = open(KEY_READ | KEY_WRITE);
  if (result == ERROR_ACCESS_DENIED) result = open(KEY_READ);
  return result;
}

// A change notification: the event the caller waits on, and what arms it again.
struct Watch {
  HKEY Key;
  BOOL Subtree;
  DWORD Filter;
};

SRWLOCK WatchesLock = SRWLOCK_INIT;

std::map<HANDLE, Watch>& Watches() {
  static std::map<HANDLE, Watch> watches;
  return watches;
}

// The desktop's notification fires once; Windows CE's handle stays signalled
// until CeFindNextRegChange, which is what a manual-reset event does.
LONG Arm(const Watch& watch, HANDLE event) {
  return RegNotifyChangeKeyValue(watch.Key, watch.Subtree, watch.Filter, event, TRUE);
}

bool Find(HANDLE notify, Watch* watch) {
  AcquireSRWLockShared(&WatchesLock);
  auto it = Watches().find(notify);
  bool found = it != Watches().end();
  if (found) *watch = it->second;
  ReleaseSRWLockShared(&WatchesLock);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// Windows CE refuses a filter that watches nothing; the desktop takes it
// and never fires.
bool ValidFilter(DWORD filter) {
  const DWORD all = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES | REG_NOTIFY_CHANGE_LAST_SET |
                    REG_NOTIFY_CHANGE_SECURITY;
  return filter != 0 && (filter & ~all) == 0;
}

// The key a created key was made under, as cesim names it: a root by its
// name, any other key by its handle.
std::string KeyName(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  return trace::Hex((DWORD_PTR)key);
}

}  // namespace

LONG MappedRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                         PHKEY phkResult) {
  return WithRights(samDesired, [&](REGSAM rights) {
    return RegOpenKeyExW(hKey, lpSubKey, ulOptions, rights, phkResult);
  });
}

LONG MappedRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                           DWORD dwOptions, REGSAM samDesired,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                           LPDWORD lpdwDisposition) {
  DWORD disposition = 0;
  LONG result = WithRights(samDesired, [&](REGSAM rights) {
    return RegCreateKeyExW(hKey, lpSubKey, Reserved, lpClass, dwOptions, rights,
                           lpSecurityAttributes, phkResult, &disposition);
  });
  if (lpdwDisposition) *lpdwDisposition = disposition;
  // Traced as cesim traces it: a key that was made.
  if (result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY && ce_calls::Recording())
    ce_calls::Record("RegCreateKeyExW(" + KeyName(hKey) + ", " + trace::Quote(lpSubKey) + ") = 0");
  return result;
}

HANDLE CeFindFirstRegChange(HKEY hKey, BOOL bWatchSubtree, DWORD dwNotifyFilter) {
  if (!ValidFilter(dwNotifyFilter)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  Watch watch = {hKey, bWatchSubtree, dwNotifyFilter};
  HANDLE event = CreateEventW(NULL, TRUE, FALSE, NULL);
  if (!event) return INVALID_HANDLE_VALUE;
  LONG result = Arm(watch, event);
  if (result != ERROR_SUCCESS) {
    CloseHandle(event);
    SetLastError((DWORD)result);
    return INVALID_HANDLE_VALUE;
  }
  AcquireSRWLockExclusive(&WatchesLock);
  Watches()[event] = watch;
  ReleaseSRWLockExclusive(&WatchesLock);
  return event;
}

BOOL CeFindNextRegChange(HANDLE hNotify) {
  Watch watch;
  if (!Find(hNotify, &watch)) return FALSE;
  ResetEvent(hNotify);
  LONG result = Arm(watch, hNotify);
  if (result != ERROR_SUCCESS) SetLastError((DWORD)result);
  return result == ERROR_SUCCESS;
}

BOOL CeFindCloseRegChange(HANDLE hNotify) {
  AcquireSRWLockExclusive(&WatchesLock);
  bool found = Watches().erase(hNotify) == 1;
  ReleaseSRWLockExclusive(&WatchesLock);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(hNotify);
}
