// The steps of screens-check.exe (main.cpp): the behaviour through the
// screens (behaviour.cpp) and the pictures with the controls' rectangles
// (pictures.cpp), and what they share.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace check {

void Verdict(bool ok, const std::string& step, const std::string& detail);
int Failures();
std::string Narrow(const std::wstring& text);

// The configurations the steps start from, as registry edits in .reg syntax.
std::vector<std::pair<std::string, std::string>> BehaviourConfiguration();
std::vector<std::pair<std::string, std::string>> PicturesConfiguration();
// C:\Storage Card with a few files and a folder, where the app's file picker
// starts (the app runs with C:\ as its folder).
void MakeStorageCard();
// A visible top-level window of this process, for the window picker:
// "Inbox" of class "TapmuxCheckTarget", off the screen's pictured part.
HWND TargetWindow();

// The registry tree under HKEY_LOCAL_MACHINE\Software\Quorvane, as lines.
std::vector<std::string> Tree();

void Behaviour(const std::wstring& folder);
// After the module is unloaded: the screens say so.
void WithoutModule(const std::wstring& folder);
void Pictures(const std::wstring& folder, const std::wstring& directory);

}  // namespace check
