/*
 * Prepares the device state a script runs against by writing the registry and the simulator's
 * power, display and connection settings, and creates application windows on demand. Applications
 * is the one part that keeps state: it remembers windows by their full identity but processes by
 * file name alone, so windows of one program share a process while it lives.
 */
#include "platform/world/world.h"

#include "cesim/device.h"
#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include "platform/text/ascii_case.h"
#include "platform/text/reg_string.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace world {
namespace {

const char kPowerStateKey[] = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Power\\State";

std::string Lower(std::string s) {
  for (char& c : s) c = text::AsciiLower(c);
  return s;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SetDword(HKEY root, const char16_t* path, const char16_t* name, DWORD value) {
  HKEY key;
  if (RegCreateKeyExW(root, path, 0, NULL, 0, 0, NULL, &key, NULL) != ERROR_SUCCESS) return;
  RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
  RegCloseKey(key);
}

}  // namespace

LONG FnKeyOf(const std::vector<std::optional<std::string>>& keys) {
  LONG fn = -1;
  // Runs to the end so that a later match replaces an earlier one: "Func", none, "FUNCTION" gives
  // 2. Names shorter than four characters simply fail to match.
  for (size_t k = 0; k < keys.size(); k++)
    if (keys[k] && Lower(keys[k]->substr(0, 4)) == "func") fn = (LONG)k;
  return fn;
}

HWND Applications::WindowOf(const std::string& cls, const std::string& title, const std::string& process,
                            DWORD style, DWORD exStyle, bool closesOnWmClose) {
  // The line breaks keep the parts apart, so class "ab" with title "c" differs from class "a" with
  // title "bc".
  std::string id = cls + '\n' + title + '\n' + process;
  // A reference into the map: a new id starts as NULL, and the assignment below stores the handle.
  // While the window exists, the style arguments of later calls have no effect.
  HWND& hwnd = windows_[id];
  if (hwnd != NULL && IsWindow(hwnd)) return hwnd;
  DWORD& pid = processes_[FileName(process)];
  if (pid == 0 || cesim::LiveThreadsOf(pid) == 0) pid = cesim::NewProcess(text::Widen(process));
  cesim::wm::AppWindow app;
  app.cls = text::Widen(cls);
  app.title = text::Widen(title);
  app.pid = pid;
  app.style = style;
  app.exStyle = exStyle;
  app.closesOnWmClose = closesOnWmClose;
  hwnd = cesim::wm::Create(app);
  return hwnd;
}

void SetLock(bool on) { SetDword(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", on ? 1 : 0); }

void SetWifiAdapter(const std::string& name, DWORD state) {
  // Exactly enough: 7 characters of "=dword:", 8 hex digits and the terminator. State 4 becomes
  // "=dword:00000004".
  char value[16];
  std::snprintf(value, sizeof value, "=dword:%08x", (unsigned)state);
  cesim::reg::ApplyEdit(std::string("[") + kPowerStateKey + "]", text::RegString(name) + value, nullptr);
  cesim::power::SetDevice(text::Widen(name), (CEDEVICE_POWER_STATE)state);
}

void RemoveWifiAdapters() { cesim::reg::ApplyEdit(std::string("[-") + kPowerStateKey + "]", "", nullptr); }

void SetDisplayOrientation(int degrees) {
  static const std::map<int, DWORD> dmdo = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};
  cesim::display::SetReportsOrientations(true);
  // An angle outside the map, such as 45, makes at() throw std::out_of_range.
  cesim::display::SetOrientation(dmdo.at(degrees));
}

bool SetDataConnections(size_t count) {
  size_t active = cesim::ras::Active().size();
  // Connections are added but not removed: 1 active and count 3 adds two, while 3 active and count
  // 1 adds none and returns false.
  for (size_t added = active; added < count; added++) cesim::ras::Add(u"Internet");
  return active <= count;
}

void SetPowerState(DWORD flags) {
  // Clears the error an earlier FailPowerStateQueries set, so that queries can report the flags
  // again.
  cesim::power::SetSystemStateError(0);
  cesim::power::SetSystemState(flags);
}

void FailPowerStateQueries() { cesim::power::SetSystemStateError(ERROR_CALL_NOT_IMPLEMENTED); }

DWORD ReadDword(const char16_t* path, const char16_t* name, DWORD fallback) {
  HKEY key;
  DWORD value = fallback, size = sizeof(value);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return fallback;
  if (RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)&value, &size) != ERROR_SUCCESS) value = fallback;
  RegCloseKey(key);
  return value;
}

}  // namespace world
