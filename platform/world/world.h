// The world a script runs in, besides the host keyboard driver (sim_host.h)
// and the configuration application (config_app.h): the applications whose
// windows come to the front, and the device state the system actions read
// (the lock, Wi-Fi adapters, the display, data connections, the power
// manager). Names and texts are UTF-8, as a script writes them.
#pragma once

#include "cesim/ce.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace world {

// The host's FN key among the key names: the last one whose name begins with
// FUNC, in any case; -1 for none.
LONG FnKeyOf(const std::vector<std::optional<std::string>>& keys);

// Application windows, each in a process of its image, made when first named.
class Applications {
 public:
  // The window of this class, title and process image, made (again) when it
  // does not exist; a process whose threads have all ended is started anew.
  HWND WindowOf(const std::string& cls, const std::string& title, const std::string& process,
                DWORD style, DWORD exStyle, bool closesOnWmClose);

 private:
  std::map<std::string, HWND> windows_;     // by class, title and process
  std::map<std::string, DWORD> processes_;  // by image file name
};

// The device lock (HKEY_LOCAL_MACHINE\System\State "Lock").
void SetLock(bool on);
// A Wi-Fi adapter under the power manager's state key, with its D-state;
// RemoveWifiAdapters deletes that key.
void SetWifiAdapter(const std::string& name, DWORD state);
void RemoveWifiAdapters();
// The display reports orientations, and is turned by 0, 90, 180 or 270 degrees.
void SetDisplayOrientation(int degrees);
// Adds connections until `count` are active; false when more are already.
bool SetDataConnections(size_t count);
// What GetSystemPowerState reports: these flags, or a failure.
void SetPowerState(DWORD flags);
void FailPowerStateQueries();

// A REG_DWORD value under HKEY_LOCAL_MACHINE, `fallback` when there is none.
DWORD ReadDword(const char16_t* path, const char16_t* name, DWORD fallback);

}  // namespace world
