// screens-check.exe: tapmux-settings.exe's screens (next to this program)
// against the real tapmux.dll, which this program loads and binds as the
// host keyboard driver does (windows/host's key table, entry points and
// load). The app runs in a process of its own and is driven through its
// windows with messages, as taps would drive it; each step prints "ok" or
// "FAIL".
//
//   screens-check.exe [--module PATH]           the behaviour (any graphics driver), and
//                                               after the module is unloaded what the
//                                               screens say without it
//   screens-check.exe --pictures DIR [--module PATH]
//                                               every page at 240x320 and 320x240 drawn into
//                                               DIR (NAME.ppm), the controls' rectangles
//                                               checked at those sizes, with the input
//                                               panel up, and at the VGA sizes with fonts
//                                               at 192 dpi (needs a real display: Xvfb)
//
// Exit code 0: every step held.
#include "windows/host/keyboard.h"
#include "windows/host/module.h"
#include "windows/screenscheck/checks.h"
#include "windows/screenscheck/driver.h"
#include "windows/world/world.h"

#include <cstdio>
#include <string>

namespace {

const LONG FnKey = 5;
const DWORD StartupLoadMs = 2300;

std::wstring Folder;

void Configure(const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& edit : edits) {
    std::string result = world::ApplyRegistryEdit(edit.first, edit.second);
    check::Verdict(result == "ok", "the configuration: " + edit.first, result);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring module = L"tapmux.dll", pictures;
  for (int i = 1; i < argc; i++) {
    std::wstring arg = argv[i];
    if (arg == L"--module" && i + 1 < argc) {
      module = argv[++i];
    } else if (arg == L"--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else {
      std::fputs("usage: screens-check.exe [--pictures DIR] [--module PATH]\n", stderr);
      return 2;
    }
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  Folder = self;
  Folder.resize(Folder.find_last_of(L"\\/") + 1);
  if (module.find(L'\\') == std::wstring::npos) module = Folder + module;
  SetKeyTable({"Up", "Down", "Left", "Right", "Enter", "FUNC", "Camera"}, FnKey);
  Configure(pictures.empty() ? check::BehaviourConfiguration() : check::PicturesConfiguration());
  check::MakeStorageCard();
  DWORD loadedAt = GetTickCount();
  check::Verdict(LoadModule(module), "tapmux.dll loaded", "LoadLibraryW failed");
  BindModule();
  DWORD since = GetTickCount() - loadedAt;
  if (since < StartupLoadMs) Sleep(StartupLoadMs - since);
  HWND target = check::TargetWindow();
  if (pictures.empty())
    check::Behaviour(Folder);
  else
    check::Pictures(Folder, pictures);
  DestroyWindow(target);
  std::string problem;
  check::Verdict(UnloadModule(10000, &problem), "tapmux.dll unloaded", problem);
  if (pictures.empty()) check::WithoutModule(Folder);
  std::printf("== screens-check: %d failure(s)\n", check::Failures());
  return check::Failures() == 0 ? 0 : 1;
}
