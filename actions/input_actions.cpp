// The input actions: open a program or document, send a key with its
// modifiers, type or paste text, bring a window forward, close or minimise
// the foreground window. No result is examined beyond what each step needs.
#include "actions/input_actions.h"


namespace {

// PostKeybdMessage's address of the window with the keyboard focus.
const HWND FocusWindow = (HWND)(LONG_PTR)-1;
const WCHAR CarriageReturn = 0x0D;

struct Modifier {
  BYTE SendKeyPayload::*Flag;
  BYTE Vk;
};
// Pressed in this order, released in the reverse one.
const Modifier Modifiers[] = {
    {&SendKeyPayload::Ctrl, VK_CONTROL}, {&SendKeyPayload::Shift, VK_SHIFT},
    {&SendKeyPayload::Alt, VK_MENU},     {&SendKeyPayload::Win, VK_LWIN},
    {&SendKeyPayload::RWin, VK_RWIN},
};
const size_t ModifierCount = sizeof(Modifiers) / sizeof(Modifiers[0]);

// One key message pair for `character`: the press, then the release
// (KeyShiftDeadFlag in both the flags and the shift-state buffer).
void PostKeyPair(UINT vk, UINT character) {
  UINT shiftState = KeyStateDownFlag;
  PostKeybdMessage(FocusWindow, vk, KeyStateDownFlag, 1, &shiftState, &character);
  shiftState = KeyShiftDeadFlag;
  PostKeybdMessage(FocusWindow, vk, KeyShiftDeadFlag, 1, &shiftState, &character);
}

void TapKey(BYTE vk) {
  PressKey(vk);
  ReleaseKey(vk);
}

void SendCtrlV() {
  PressKey(VK_CONTROL);
  TapKey('V');
  ReleaseKey(VK_CONTROL);
}

// Puts `text` on the open, emptied clipboard and pastes it. A block that
// cannot be had ends the paste; a block SetClipboardData refuses is still
// ours and is freed (only an accepted block belongs to the clipboard).
void PlaceAndPaste(const String& text) {
  DWORD bytes = (text.Length + 1) * (DWORD)sizeof(WCHAR);
  HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
  if (!block) return;
  memcpy(block, text.Chars, bytes);
  if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
  SendCtrlV();
}

// The keystrokes go out while the clipboard is still open; once opened it
// is closed on every path.
void PasteText(const String& text) {
  if (!OpenClipboard(NULL)) return;
  if (EmptyClipboard()) PlaceAndPaste(text);
  CloseClipboard();
}

// Only the first carriage return is dropped (a CR LF line end typed as one
// line feed); later ones are typed.
void TypeCharacters(const String& text) {
  bool dropped = false;
  for (DWORD i = 0; i < text.Length; i++) {
    if (text.Chars[i] == CarriageReturn && !dropped) {
      dropped = true;
      continue;
    }
    PostKeyPair(0, text.Chars[i]);
  }
}

LPCWSTR OrNull(const String& s) { return s.Length == 0 ? NULL : s.Chars; }

// Windows with an OK button, maximisable ones and the explorer are left
// through the shell's Right-Windows + F6 sequence instead of WM_CLOSE.
bool ClosesByKeys(HWND window) {
  WCHAR className[128] = {0};
  GetClassNameW(window, className, 128);
  if ((DWORD)GetWindowLongW(window, GWL_EXSTYLE) & (DWORD)WS_EX_CAPTIONOKBTN) return true;
  if ((DWORD)GetWindowLongW(window, GWL_STYLE) & (DWORD)WS_MAXIMIZEBOX) return true;
  return wcscmp(className, TEXT("Explore")) == 0;
}

}  // namespace

void PressKey(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_SILENT, 0); }

void ReleaseKey(BYTE vk) { keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0); }

void RunProgram(const RunProgramPayload& action) {
  if (action.Path.Length == 0) return;
  SHELLEXECUTEINFO info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;  // 60 bytes on the device
  info.lpVerb = TEXT("Open");
  info.lpFile = action.Path.Chars;
  info.lpParameters = OrNull(action.Argument);
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteEx(&info);
}

void SendKey(const SendKeyPayload& action) {
  if (action.KeyCode == -1) return;
  for (size_t i = 0; i < ModifierCount; i++)
    if (action.*Modifiers[i].Flag) PressKey(Modifiers[i].Vk);
  // F4 would otherwise land on a display that is off.
  if (action.KeyCode == VK_F4) SetSystemPowerState(NULL, POWER_STATE_ON, POWER_FORCE);
  if (action.Target == TargetKeyboardEvent) TapKey((BYTE)(action.KeyCode & 0xFF));
  if (action.Target == TargetKeyMessage) PostKeyPair((UINT)action.KeyCode, (UINT)action.KeyCode);
  for (size_t i = ModifierCount; i-- > 0;)
    if (action.*Modifiers[i].Flag) ReleaseKey(Modifiers[i].Vk);
}

void TypeText(const TypeTextPayload& action) {
  if (action.Method == MethodPaste) PasteText(action.Text);
  if (action.Method == MethodType) TypeCharacters(action.Text);
}

void ActivateWindow(const ActivateWindowPayload& action) {
  LPCWSTR className = OrNull(action.Class);
  LPCWSTR title = OrNull(action.Text);
  if (!className && !title) className = TEXT("DesktopExplorerWindow");
  HWND window = FindWindowW(className, title);
  if (window) SetForegroundWindow(window);
}

void CloseForeground(const CloseForegroundPayload& action) {
  HWND window = GetForegroundWindow();
  if (!window || window == GetDesktopWindow()) return;
  if (action.Minimize) {
    ShowWindow(window, SW_MINIMIZE);
    return;
  }
  if (ClosesByKeys(window)) {
    PressKey(VK_RWIN);
    TapKey(VK_F6);
    ReleaseKey(VK_RWIN);
    return;
  }
  SendMessageW(window, WM_CLOSE, 0, 0);
  // A window that ignored WM_CLOSE is minimised only while still in front.
  if (IsWindow(window) && GetForegroundWindow() == window) ShowWindow(window, SW_MINIMIZE);
}
