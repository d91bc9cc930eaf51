// The registry: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER as trees of keys
// with typed values, the Reg* calls with the platform's result codes, and
// change notifications (CeFindFirstRegChange) as waitable handles.
//
// Behaviour worth knowing:
// - Key and value names are case-insensitive and keep the case they were
//   created with. Only ASCII letters are folded (a known gap: the platform
//   folds every letter, so "ü" and "Ü" name the same key there). Subkeys
//   enumerate in case-insensitive alphabetical order (compared as upper
//   case), values in creation order; a value set again keeps its place.
// - RegDeleteKeyW deletes the key with its whole subtree, as Windows CE does
//   (desktop Windows refuses a key that has subkeys). Handles still open on a
//   deleted key give ERROR_KEY_DELETED; closing them succeeds.
// - A short buffer in RegQueryValueExW / RegEnumValueW gives ERROR_MORE_DATA
//   with the needed size, and the first bytes of the data that fit are copied
//   anyway, as the platform sometimes does.
// - A notification handle is signalled from the first matching change after
//   it was armed until CeFindNextRegChange re-arms it. LAST_SET: a value set
//   or deleted in the key (or below it, with subtree); NAME: a subkey created
//   or deleted there. Deleting a watched key signals its watches whatever
//   their filter.
//
// Trace lines, written only for calls that changed the registry (KEY is the
// key's full path such as HKEY_LOCAL_MACHINE\System\State):
//   RegCreateKeyExW(KEY, "Sub\Path") = 0        only when a key was created
//   RegSetValueExW(KEY, "Name", TYPE, DATA) = 0
//   RegDeleteKeyW(KEY, "Sub") = 0
//   RegDeleteValueW(KEY, "Name") = 0
//   RegFlushKey(KEY) = 0                        every flush (nothing is lost here)
// DATA: REG_DWORD of 4 bytes as the number in decimal (unsigned); REG_SZ and
// REG_EXPAND_SZ as the quoted text up to its first NUL; REG_MULTI_SZ as the
// quoted strings in brackets, ["a", "b"]; anything else as hex bytes
// (01 02 AB), NULL for no data pointer. A null value name shows as NULL.
#include "platform/cesim/src/registry_store.h"

#include <algorithm>
#include <cstring>

using namespace cesim;
using namespace cesim::core;
using namespace cesim::reg::store;

namespace {

struct KeyHandle : Object {
  std::shared_ptr<Key> key;
  const char* Kind() const override { return "registry key"; }
};

struct Watch : Object {
  std::shared_ptr<Key> key;
  bool subtree = false;
  DWORD filter = 0;
  bool signalled = false;
  const char* Kind() const override { return "registry change notification"; }
  bool Waitable() const override { return true; }
  bool Signalled() const override { return signalled; }
};

struct State {
  std::shared_ptr<Key> localMachine;
  std::shared_ptr<Key> currentUser;
  std::vector<std::weak_ptr<Watch>> watches;
};

std::shared_ptr<Key> NewRoot(const char16_t* name) {
  auto key = std::make_shared<Key>();
  key->name = name;
  return key;
}

State& S() {
  static State state;
  if (!state.localMachine) {
    state.localMachine = NewRoot(u"HKEY_LOCAL_MACHINE");
    state.currentUser = NewRoot(u"HKEY_CURRENT_USER");
  }
  return state;
}

const bool g_registered = [] {
  OnReset([] { S() = State(); });
  return true;
}();

bool IsBelow(const Key* key, const Key* ancestor) {
  for (const Key* p = key->parent; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// Signals the watches that a change of kind `what` in `at` concerns.
void Notify(const Key* at, DWORD what) {
  auto& watches = S().watches;
  watches.erase(std::remove_if(watches.begin(), watches.end(),
                               [](const std::weak_ptr<Watch>& w) { return w.expired(); }),
                watches.end());
  for (auto& weak : watches) {
    auto w = weak.lock();
    if (w->key->deleted || !(w->filter & what)) continue;
    if (w->key.get() == at || (w->subtree && IsBelow(at, w->key.get()))) w->signalled = true;
  }
  Changed();
}

void SignalWatchesIn(const Key* deleted) {
  for (auto& weak : S().watches)
    if (auto w = weak.lock())
      if (w->key.get() == deleted || IsBelow(w->key.get(), deleted)) w->signalled = true;
}

void MarkDeleted(Key& key) {
  key.deleted = true;
  key.parent = nullptr;
  for (auto& [folded, sub] : key.subkeys) MarkDeleted(*sub);
}

bool IsPredefined(HKEY h) {
  return h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE ||
         h == HKEY_USERS;
}

// The key behind a handle: a predefined root or an open key.
LONG Resolve(HKEY h, std::shared_ptr<Key>* key) {
  if ((*key = Root(h))) return ERROR_SUCCESS;
  auto handle = Get<KeyHandle>((HANDLE)h);
  if (!handle) return ERROR_INVALID_HANDLE;
  if (handle->key->deleted) return ERROR_KEY_DELETED;
  *key = handle->key;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const std::shared_ptr<Key>& key) {
  auto handle = std::make_shared<KeyHandle>();
  handle->key = key;
  return (HKEY)AddHandle(handle);
}

std::u16string OrEmpty(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

std::u16string TextUpToNul(const BYTE* data, size_t units) {
  std::u16string text(units, u'\0');
  std::memcpy(&text[0], data, units * 2);
  return text.substr(0, text.find(u'\0'));
}

std::string MultiText(const BYTE* data, size_t units) {
  std::u16string all(units, u'\0');
  std::memcpy(&all[0], data, units * 2);
  std::string out = "[";
  for (size_t at = 0; at < all.size() && all[at] != u'\0';) {
    size_t end = std::min(all.find(u'\0', at), all.size());
    if (at) out += ", ";
    out += Quote(all.substr(at, end - at));
    at = end + 1;
  }
  return out + "]";
}

std::string DataText(DWORD type, const BYTE* data, DWORD size) {
  if (!data) return "NULL";
  if (type == REG_DWORD && size == 4) {
    DWORD v = (DWORD)data[0] | (DWORD)data[1] << 8 | (DWORD)data[2] << 16 | (DWORD)data[3] << 24;
    return std::to_string(v);
  }
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && size % 2 == 0)
    return Quote(TextUpToNul(data, size / 2));
  if (type == REG_MULTI_SZ && size % 2 == 0) return MultiText(data, size / 2);
  return Bytes(data, size);
}

// Hands out a value's type and data the way RegQueryValueExW does.
LONG CopyData(const Value& value, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  if (lpType) *lpType = value.type;
  if (!lpcbData) return ERROR_SUCCESS;
  DWORD size = (DWORD)value.data.size();
  DWORD room = *lpcbData;
  *lpcbData = size;
  if (!lpData) return ERROR_SUCCESS;
  if (size) std::memcpy(lpData, value.data.data(), std::min(room, size));
  return room < size ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

// Copies `name` with its terminator into a buffer of *capacity characters.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD capacity) {
  if (name.size() + 1 > *capacity) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  *capacity = (DWORD)name.size();
  return ERROR_SUCCESS;
}

}  // namespace

// ================================================================ the store
namespace cesim::reg::store {

std::u16string Fold(const std::u16string& name) { return text::AsciiUpper(name); }

std::shared_ptr<Key> Root(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return S().localMachine;
  if (root == HKEY_CURRENT_USER) return S().currentUser;
  return nullptr;
}

std::string FullPath(const Key& key) {
  std::string path = Narrow(key.name);
  for (const Key* p = key.parent; p; p = p->parent) path = Narrow(p->name) + "\\" + path;
  return path;
}

LONG SplitPath(const std::u16string& path, std::vector<std::u16string>* parts) {
  parts->clear();
  if (!path.empty() && path[0] == u'\\') return ERROR_BAD_PATHNAME;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find(u'\\', at), path.size());
    if (end - at > kMaxKeyName) return ERROR_INVALID_PARAMETER;
    if (end > at) parts->push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return ERROR_SUCCESS;
}

std::shared_ptr<Key> Find(const std::shared_ptr<Key>& from, const std::vector<std::u16string>& parts) {
  std::shared_ptr<Key> key = from;
  for (auto& part : parts) {
    auto it = key->subkeys.find(Fold(part));
    if (it == key->subkeys.end()) return nullptr;
    key = it->second;
  }
  return key;
}

std::shared_ptr<Key> Create(const std::shared_ptr<Key>& from,
                            const std::vector<std::u16string>& parts, bool* created) {
  *created = false;
  std::shared_ptr<Key> key = from;
  for (auto& part : parts) {
    auto& slot = key->subkeys[Fold(part)];
    if (!slot) {
      key->enumeration.valid = false;
      slot = std::make_shared<Key>();
      slot->name = part;
      slot->parent = key.get();
      *created = true;
      Notify(key.get(), REG_NOTIFY_CHANGE_NAME);
    }
    key = slot;
  }
  return key;
}

void DeleteKey(const std::shared_ptr<Key>& key) {
  Key* parent = key->parent;
  if (!parent) return;
  SignalWatchesIn(key.get());
  parent->subkeys.erase(Fold(key->name));
  parent->enumeration.valid = false;
  MarkDeleted(*key);
  Notify(parent, REG_NOTIFY_CHANGE_NAME);
}

const Key* NthSubkey(Key& key, size_t index) {
  if (index >= key.subkeys.size()) return nullptr;
  Key::Enumeration& e = key.enumeration;
  if (!e.valid || index < e.index) e = {true, 0, key.subkeys.begin()};
  e.at = std::next(e.at, (std::ptrdiff_t)(index - e.index));
  e.index = index;
  return e.at->second.get();
}

Value* FindValue(Key& key, const std::u16string& name) {
  auto at = key.valueAt.find(Fold(name));
  return at == key.valueAt.end() ? nullptr : &key.values[at->second];
}

void SetValue(Key& key, const std::u16string& name, DWORD type, std::vector<BYTE> data) {
  Value* value = FindValue(key, name);
  if (!value) {
    key.valueAt[Fold(name)] = key.values.size();
    key.values.push_back(Value{name, REG_NONE, {}});
    value = &key.values.back();
  }
  value->type = type;
  value->data = std::move(data);
  Notify(&key, REG_NOTIFY_CHANGE_LAST_SET);
}

bool DeleteValue(Key& key, const std::u16string& name) {
  auto at = key.valueAt.find(Fold(name));
  if (at == key.valueAt.end()) return false;
  size_t place = at->second;
  key.valueAt.erase(at);
  key.values.erase(key.values.begin() + (std::ptrdiff_t)place);
  for (size_t i = place; i < key.values.size(); i++) key.valueAt[Fold(key.values[i].name)] = i;
  Notify(&key, REG_NOTIFY_CHANGE_LAST_SET);
  return true;
}

}  // namespace cesim::reg::store

// ========================================================== platform calls

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::shared_ptr<Key> from;
  if (LONG error = Resolve(hKey, &from)) return error;
  std::vector<std::u16string> parts;
  if (LONG error = SplitPath(OrEmpty(lpSubKey), &parts)) return error;
  std::shared_ptr<Key> key = Find(from, parts);
  if (!key) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(key);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                     LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_NOT_ENOUGH_MEMORY;
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::shared_ptr<Key> from;
  if (LONG error = Resolve(hKey, &from)) return error;
  std::vector<std::u16string> parts;
  if (LONG error = SplitPath(OrEmpty(lpSubKey), &parts)) return error;
  bool created = false;
  std::shared_ptr<Key> key = Create(from, parts, &created);
  if (created) Trace("RegCreateKeyExW(" + FullPath(*from) + ", " + Quote(lpSubKey) + ") = 0");
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(key);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_INVALID_HANDLE;
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  if (!Get<KeyHandle>((HANDLE)hKey)) return ERROR_INVALID_HANDLE;
  RemoveHandle((HANDLE)hKey);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  const Value* value = FindValue(*key, OrEmpty(lpValueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  return CopyData(*value, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_NOT_ENOUGH_MEMORY;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  std::u16string name = OrEmpty(lpValueName);
  if (name.size() > kMaxValueName || (!lpData && cbData)) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> data(lpData, lpData + (lpData ? cbData : 0));
  SetValue(*key, name, dwType, std::move(data));
  Trace("RegSetValueExW(" + FullPath(*key) + ", " + Quote(lpValueName) + ", " +
        std::to_string(dwType) + ", " + DataText(dwType, lpData, cbData) + ") = 0");
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD,
                   LPWSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  if (!lpName || !lpcName) return ERROR_INVALID_PARAMETER;
  const Key* sub = NthSubkey(*key, dwIndex);
  if (!sub) return ERROR_NO_MORE_ITEMS;
  if (LONG error = CopyName(sub->name, lpName, lpcName)) return error;
  if (lpClass && lpcClass && *lpcClass > 0) lpClass[0] = u'\0';
  if (lpcClass) *lpcClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  if (!lpValueName || !lpcValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (dwIndex >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = key->values[dwIndex];
  if (LONG error = CopyName(value.name, lpValueName, lpcValueName)) return error;
  return CopyData(value, lpType, lpData, lpcbData);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> from;
  if (LONG error = Resolve(hKey, &from)) return error;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> parts;
  if (LONG error = SplitPath(lpSubKey, &parts)) return error;
  std::shared_ptr<Key> key = Find(from, parts);
  if (!key) return ERROR_FILE_NOT_FOUND;
  if (!key->parent) return ERROR_ACCESS_DENIED;  // a root
  std::string where = FullPath(*from);
  DeleteKey(key);
  Trace("RegDeleteKeyW(" + where + ", " + Quote(lpSubKey) + ") = 0");
  return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  if (!DeleteValue(*key, OrEmpty(lpValueName))) return ERROR_FILE_NOT_FOUND;
  Trace("RegDeleteValueW(" + FullPath(*key) + ", " + Quote(lpValueName) + ") = 0");
  return ERROR_SUCCESS;
}

// The simulated registry is never lost, so a flush only leaves its line.
LONG RegFlushKey(HKEY hKey) {
  CESIM_ENTRY(call);
  if (call.Fails()) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Key> key;
  if (LONG error = Resolve(hKey, &key)) return error;
  Trace("RegFlushKey(" + FullPath(*key) + ") = 0");
  return ERROR_SUCCESS;
}

HANDLE CeFindFirstRegChange(HKEY hKey, BOOL bWatchSubtree, DWORD dwNotifyFilter) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    core::SetError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<Key> key;
  LONG error = Resolve(hKey, &key);
  const DWORD known = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                      REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
  if (!error && (dwNotifyFilter == 0 || (dwNotifyFilter & ~known))) error = ERROR_INVALID_PARAMETER;
  if (error) {
    core::SetError((DWORD)error);
    return INVALID_HANDLE_VALUE;
  }
  auto watch = std::make_shared<Watch>();
  watch->key = key;
  watch->subtree = bWatchSubtree != FALSE;
  watch->filter = dwNotifyFilter;
  S().watches.push_back(watch);
  return AddHandle(watch);
}

BOOL CeFindNextRegChange(HANDLE hNotify) {
  CESIM_ENTRY(call);
  auto watch = Get<Watch>(hNotify);
  if (call.Fails() || !watch) {
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  watch->signalled = false;
  return TRUE;
}

BOOL CeFindCloseRegChange(HANDLE hNotify) {
  CESIM_ENTRY(call);
  if (call.Fails() || !Get<Watch>(hNotify)) {
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RemoveHandle(hNotify);
  return TRUE;
}
