// The shell: ShellExecuteEx, recorded with what it was asked to open, and
// IsAPIReady, the readiness of the device's API sets (coredll's export).
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/services_internal.h"

#include "cesim/services.h"

#include "platform/text/ascii_case.h"

#include <map>
#include <set>

namespace cesim {
namespace {

// ShellExecuteEx checks the structure, lets Execute decide the outcome, and traces the call
// whether it succeeds or not. Execute starts no program: it answers through hInstApp and the last
// error, and adds a successful call to the list of launches. SetMissing and SetAPIReady choose
// beforehand what Execute and IsAPIReady answer, and Launches returns a copy of the list. They all
// share the one state behind S(), which the reset hook replaces with an empty one.
constexpr INT_PTR kShellSuccess = 33;  // hInstApp above 32 means success
constexpr INT_PTR kShellFileNotFound = 2;

struct State {
  std::map<DWORD, bool> apiReady;  // API sets switched from the default (ready)
  std::set<std::u16string> missing;
  std::vector<shell::Launch> launches;
};

// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
State& S() {
  static State s;
  return s;
}

const bool registered = (core::OnReset([] { S() = State(); }), true);

std::u16string Str(LPCWSTR s) { return s ? s : u""; }

// Compares whole strings without regard to ASCII case and does not take paths apart: if "a.exe" is
// missing, so is "A.EXE", but not "dir\a.exe".
bool IsMissing(LPCWSTR file) {
  if (!file) return false;
  std::u16string name = text::AsciiLower(std::u16string(file));
  for (auto& m : S().missing)
    if (text::AsciiLower(m) == name) return true;
  return false;
}

std::string Record(const SHELLEXECUTEINFO& info) {
  return "{lpVerb=" + core::Quote(info.lpVerb) + ", lpFile=" + core::Quote(info.lpFile) +
         ", lpParameters=" + core::Quote(info.lpParameters) + ", nShow=" + std::to_string(info.nShow) + "}";
}

BOOL Execute(const core::Entry& call, LPSHELLEXECUTEINFO info) {
  if (call.Fails()) {
    core::SetError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!info->lpFile || IsMissing(info->lpFile)) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(kShellFileNotFound);
    core::SetError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(kShellSuccess);
  info->hProcess = nullptr;
  // The separate flag keeps null parameters apart from empty ones, since Str turns both into an
  // empty string.
  S().launches.push_back({Str(info->lpVerb), info->lpFile, Str(info->lpParameters),
                          info->lpParameters != nullptr, info->nShow});
  return TRUE;
}

}  // namespace

BOOL sim::IsAPIReady(DWORD apiSet) {
  CESIM_ENTRY(call);
  if (call.Fails()) return FALSE;
  // Looked up with find, because operator[] would add an unknown set as false, which means not
  // ready.
  auto it = S().apiReady.find(apiSet);
  return it == S().apiReady.end() || it->second;
}

void shell::SetAPIReady(DWORD apiSet, bool ready) {
  core::Locked g;
  S().apiReady[apiSet] = ready;
  core::Changed();
}

void shell::SetMissing(const std::u16string& file) {
  core::Locked g;
  S().missing.insert(file);
}

std::vector<shell::Launch> shell::Launches() {
  core::Locked g;
  return S().launches;
}

}  // namespace cesim

using namespace cesim;

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo) {
  CESIM_ENTRY(call);
  if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
    std::string what = lpExecInfo ? "{cbSize=" + std::to_string(lpExecInfo->cbSize) + "}" : "NULL";
    core::Trace("ShellExecuteEx(" + what + ") = 0");
    core::SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL ok = Execute(call, lpExecInfo);
  core::Trace("ShellExecuteEx(" + Record(*lpExecInfo) + ")" + (ok ? "" : " = 0"));
  return ok;
}
