// The display: its orientation through ChangeDisplaySettingsEx. CDS_TEST
// answers the orientation queries without changing anything (and is not
// traced); CDS_RESET, or no flag, with DM_DISPLAYORIENTATION rotates.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

namespace cesim {
namespace {

struct State {
  DWORD orientation = DMDO_0;
  bool reports = true;
  DWORD supported = DMDO_90 | DMDO_180 | DMDO_270;
};

State& S() {
  static State s;
  return s;
}

const bool registered = (core::OnReset([] { S() = State(); }), true);

bool Offered(DWORD dmdo) {
  return dmdo == DMDO_0 || ((dmdo == DMDO_90 || dmdo == DMDO_180 || dmdo == DMDO_270) && (S().supported & dmdo));
}

LONG Query(DEVMODEW& mode) {
  if (!S().reports) return DISP_CHANGE_BADMODE;
  mode.dmDisplayOrientation = mode.dmFields & DM_DISPLAYQUERYORIENTATION ? S().supported : S().orientation;
  return DISP_CHANGE_SUCCESSFUL;
}

LONG Rotate(const DEVMODEW& mode) {
  if (!S().reports || !Offered(mode.dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
  S().orientation = mode.dmDisplayOrientation;
  return DISP_CHANGE_SUCCESSFUL;
}

LONG Change(const core::Entry& call, LPDEVMODEW mode, DWORD flags) {
  if (call.Fails()) return DISP_CHANGE_FAILED;
  if (!mode) return DISP_CHANGE_SUCCESSFUL;  // back to the registry's mode, which is the current one
  if (mode->dmSize != sizeof(DEVMODEW)) return DISP_CHANGE_BADPARAM;
  bool orientation = mode->dmFields & (DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION);
  if (!orientation) return DISP_CHANGE_SUCCESSFUL;
  if ((flags & CDS_TEST) || (mode->dmFields & DM_DISPLAYQUERYORIENTATION)) return Query(*mode);
  return Rotate(*mode);
}

}  // namespace

void display::SetOrientation(DWORD dmdo) {
  core::Locked g;
  S().orientation = dmdo;
  core::Changed();
}

DWORD display::Orientation() {
  core::Locked g;
  return S().orientation;
}

void display::SetReportsOrientations(bool reports) {
  core::Locked g;
  S().reports = reports;
}

void display::SetSupported(DWORD orientations) {
  core::Locked g;
  S().supported = orientations;
}

}  // namespace cesim

using namespace cesim;

LONG ChangeDisplaySettingsEx(LPCWSTR lpszDeviceName, LPDEVMODEW lpDevMode, HWND hwnd, DWORD dwflags,
                             LPVOID lParam) {
  CESIM_ENTRY(call);
  DEVMODEW asked = lpDevMode ? *lpDevMode : DEVMODEW{};  // as the caller set it, before a query fills it in
  LONG result = Change(call, lpDevMode, dwflags);
  if (!(dwflags & CDS_TEST))
    core::Trace(trace::ChangeDisplaySettingsExLine(lpszDeviceName, lpDevMode ? &asked : nullptr, core::WindowName(hwnd),
                                               dwflags, lParam, result));
  core::Changed();
  return result;
}
