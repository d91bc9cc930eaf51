// The Bluetooth stack: "bthutil.dll"'s BthGetMode/BthSetMode over a radio
// mode, and the stack's tray window "WCE_BTTRAY", which answers its two
// registered messages.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/services_internal.h"

#include "cesim/device.h"
#include "cesim/services.h"
#include "cesim/wm.h"

namespace cesim {
namespace {

struct State {
  DWORD radio = BTH_POWER_OFF;
  sim::BthLibrary library;
  HWND tray = nullptr;
  int status = 0;
  std::vector<WPARAM> configs;
  UINT getStatus = 0, setConfig = 0;  // the two registered messages
};

State& S() {
  static State s;
  return s;
}

const bool registered = (core::OnReset([] { S() = State(); }), true);

// The tray window's procedure, on its own thread (the state lock is free).
// It hides itself at creation, as the stack's tray window is never shown.
LRESULT Tray(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, bool* handled) {
  if (msg == WM_CREATE) ShowWindow(hwnd, SW_HIDE);
  core::Locked g;
  if (msg && msg == S().getStatus) {
    *handled = true;
    return S().status;
  }
  if (msg && msg == S().setConfig) {
    *handled = true;
    S().configs.push_back(wParam);
    S().status = wParam ? 1 : 0;
    core::Changed();
  }
  return 0;
}

HWND StartTray() {
  UINT getStatus = RegisterWindowMessageW(u"WIDCOMM_WM_GETSTACKSTATUS");
  UINT setConfig = RegisterWindowMessageW(u"WIDCOMM_WM_SETSTACKCONFIG");
  {
    core::Locked g;
    S().getStatus = getStatus;
    S().setConfig = setConfig;
  }
  wm::AppWindow app;
  app.cls = u"WCE_BTTRAY";
  app.image = u"\\Windows\\btstack.exe";
  app.handler = Tray;
  return wm::Create(app);
}

}  // namespace

sim::BthLibrary sim::Bthutil() { return S().library; }

int sim::BthGetMode(DWORD* mode) {
  CESIM_ENTRY(call);
  if (call.Fails() || !mode) return ERROR_INVALID_PARAMETER;
  *mode = S().radio;
  return ERROR_SUCCESS;
}

int sim::BthSetMode(DWORD mode) {
  CESIM_ENTRY(call);
  int error = call.Fails() || mode > BTH_DISCOVERABLE ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!error) S().radio = mode;
  core::Trace("BthSetMode(" + std::to_string(mode) + ")" + trace::Result(error));
  core::Changed();
  return error;
}

void bt::SetTray(bool present, int status) {
  HWND tray;
  {
    core::Locked g;
    S().status = status;
    tray = S().tray;
  }
  if (present && !tray) tray = StartTray();
  if (!present && tray) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tray, &pid);
    ExitProcess(pid);
    tray = nullptr;
  }
  core::Locked g;
  S().tray = tray;
}

HWND bt::Tray() {
  core::Locked g;
  return S().tray;
}

int bt::TrayStatus() {
  core::Locked g;
  return S().status;
}

std::vector<WPARAM> bt::TrayConfigs() {
  core::Locked g;
  return S().configs;
}

void bt::SetRadio(DWORD mode) {
  core::Locked g;
  S().radio = mode;
  core::Changed();
}

DWORD bt::Radio() {
  core::Locked g;
  return S().radio;
}

void bt::SetLibrary(bool present, bool hasGetMode, bool hasSetMode) {
  core::Locked g;
  S().library = {present, hasGetMode, hasSetMode};
}

}  // namespace cesim
