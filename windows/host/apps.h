// The applications of a scenario's world: processes of world-app.exe
// (windows/world) copied under the image names the script gives, each
// asked for windows and the rest over its standard input and output. The
// image "\Windows\notes.exe" is C:\Windows\notes.exe: the host runs in the
// root folder of C: as its current directory, so that paths read as on the
// device.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

class AppProcess {
 public:
  // Copies world-app.exe (next to this program) to `image` and starts it.
  explicit AppProcess(const std::wstring& image);
  ~AppProcess();
  bool Running() const;
  // One command (fields separated by tabs) and its reply line; "" when the
  // process is gone.
  std::string Ask(const std::string& command);

 private:
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;
  HANDLE process_ = NULL, in_ = NULL, out_ = NULL;
};

// The windows the script names, each in the process of its image's file
// name while that process runs. Used on the script's thread only.
class Applications {
 public:
  // That window in front, made (again) when it does not exist; false when it
  // cannot be made or does not come to the front.
  bool Bring(const std::string& cls, const std::string& title, const std::string& image, DWORD style, DWORD exStyle,
             bool closesOnWmClose);
  // No window in front.
  bool NoForeground();
  // The process of `image`, started when it does not run.
  AppProcess& Process(const std::string& image);
  // Ends the process of `image`, if it runs.
  void End(const std::string& image);

 private:
  std::map<std::string, HWND> windows_;                         // by class, title and image
  std::map<std::string, std::unique_ptr<AppProcess>> processes_;  // by image file name, in lower case
};

// Gives every program the configuration names ("Path" values under
// HKEY_LOCAL_MACHINE\Software\Quorvane ending in .exe) a file, so that it
// opens as on the device: world-app.exe, which ends at once when started
// without its pipes.
void ProvidePrograms();
