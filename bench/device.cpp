#include "bench/device.h"

#include "bench/configurations.h"

#include "platform/text/utf8.h"
#include "platform/world/sim_host.h"

#include "cesim/device.h"
#include "cesim/registry.h"
#include "cesim/services.h"
#include "cesim/wm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace bench {
namespace {

struct LoadedDevice {
  std::unique_ptr<SimHost> host;
  HMODULE module = nullptr;
  KeyTrapProc keyTrap = nullptr;
  HWND control = nullptr;
  UINT settingsChanged = 0;
  std::string regBody;
};
LoadedDevice* g_device;

// The minus sign deletes the key with its whole subtree, so no binding of the previous
// configuration survives an import.
const char ClearTree[] = "REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\n";


[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(2);
}

// The control window exists once the window manager is ready; its start-up
// timer loads the configuration 2000 ms after that.
HWND WaitForControlWindow() {
  // 10000 sleeps of 1 ms allow the window about 10 s to appear.
  for (int tries = 0; tries < 10000; ++tries) {
    if (HWND control = FindWindowW(u"_TAPMUX_EVENTS_WND_CLASS_", nullptr)) return control;
    Sleep(1);
  }
  Fail("tapmux.dll created no control window");
}

}  // namespace

void Start(bool real) {
  // The first call decides between real and virtual time; `real` is ignored while a device is
  // running.
  if (g_device != nullptr) return;
  cesim::Options options;
  options.real = real;
  cesim::Boot(options);
  cesim::loader::Register(u"tapmux.dll", TAPMUX_MODULE_PATH);
  g_device = new LoadedDevice;
  g_device->host = std::make_unique<SimHost>(
      SimHost::KeyNames{u"Up", u"Down", u"Left", u"Right", u"Enter", u"Camera", u"Send", u"End"});
  g_device->module = LoadLibraryW(u"tapmux.dll");
  if (g_device->module == nullptr) Fail("cannot load tapmux.dll from " TAPMUX_MODULE_PATH);
  g_device->host->Init();
  g_device->keyTrap = reinterpret_cast<KeyTrapProc>(
      reinterpret_cast<void (*)()>(GetProcAddressW(g_device->module, u"KeyTrap")));
  g_device->control = WaitForControlWindow();
  g_device->settingsChanged = RegisterWindowMessageW(u"_TAPMUX_SETTINGS_CHANGED_MESSAGE_");
  // The 2000 ms timer plus a 100 ms margin, so that its load cannot fall into a measurement.
  Sleep(2100);  // the start-up load is over
  cesim::ClearTrace();
}

void Stop() {
  if (g_device == nullptr) return;
  // The module is unloaded first, while the host and the simulator it calls still exist.
  FreeLibrary(g_device->module);
  delete g_device;
  g_device = nullptr;
  cesim::Shutdown();
}

KeyTrapProc KeyTrap() { return g_device->keyTrap; }

void Configure(const std::string& regBody) {
  // Asking again for the configuration in force costs neither an import nor a reload.
  if (regBody == g_device->regBody) return;
  std::string error;
  if (!cesim::reg::ImportText(ClearTree + regBody, "bench.reg", &error)) Fail(error);
  g_device->regBody = regBody;
  Reload();
  cesim::ClearTrace();
}

// SendMessageW returns only after the control window has handled the message.
void Reload() { SendMessageW(g_device->control, g_device->settingsChanged, 0, 0); }

namespace {

void BringWindow(const std::u16string& cls, const std::u16string& title, const std::u16string& image) {
  static std::map<std::u16string, HWND> windows;
  HWND& known = windows[cls + u'|' + title + u'|' + image];
  if (known != nullptr) return cesim::wm::Bring(known);
  cesim::wm::AppWindow app;
  app.cls = cls;
  app.title = title;
  app.image = image;
  HWND window = cesim::wm::Create(app);
  if (window == nullptr) Fail("cannot create the foreground application");
  known = window;
  cesim::wm::Bring(window);
}

}  // namespace

void BringProcessWindow(const std::u16string& image) {
  BringWindow(text::Widen(ForegroundClass), text::Widen(ForegroundTitle), image);
}

void BringWindow(const std::string& cls, const std::string& title, const std::string& image) {
  BringWindow(text::Widen(cls), text::Widen(title), text::Widen(image));
}

}  // namespace bench
