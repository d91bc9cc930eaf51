// The desktop calls with an effect outside the module, each written as
// cesim writes it (platform/cesim: windows.cpp, messages.cpp, shell.cpp,
// clipboard.cpp, loader.cpp) around the real call.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/traced_calls.h"

#include "platform/win32/names.h"
#include "platform/win32/record.h"
#include "platform/text/trace_format.h"

using ce_calls::Recording;
using ce_calls::WindowName;

namespace {

// Suffix for calls whose success goes unmarked: the line then ends at its closing parenthesis, and
// only a failure adds " = 0". Flag writes both outcomes.
std::string Failed(BOOL ok) { return ok ? "" : " = 0"; }
std::string Flag(BOOL ok) { return ok ? " = 1" : " = 0"; }

std::string ClassArgument(LPCWSTR name) {
  // A class may be given as an atom, a number below 0x10000 in place of a pointer; reading it as a
  // string would fault.
  return IS_INTRESOURCE(name) ? std::to_string((UINT_PTR)name) : trace::Quote(name);
}

// The text of a CF_UNICODETEXT block, read as far as the block goes.
std::string ClipboardContent(UINT format, HANDLE block) {
  SIZE_T size = block ? LocalSize(block) : 0;
  if (!size) return block ? trace::Hex((DWORD_PTR)block) : "NULL";
  if (format == CF_UNICODETEXT) {
    const WCHAR* chars = (const WCHAR*)block;
    // The count is bounded by the block as well as by the terminator: a 10-byte block yields at
    // most 5 characters, even when no zero ends it.
    size_t count = 0;
    while (count < size / sizeof(WCHAR) && chars[count]) count++;
    return trace::Quote(std::u16string(chars, chars + count));
  }
  return trace::Bytes(block, size);
}

std::string ExecuteRecord(const SHELLEXECUTEINFOW& info) {
  return "{lpVerb=" + trace::Quote(info.lpVerb) + ", lpFile=" + trace::Quote(info.lpFile) +
         ", lpParameters=" + trace::Quote(info.lpParameters) + ", nShow=" + std::to_string(info.nShow) + "}";
}

}  // namespace

BOOL TracedPostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Described before the post, because the window's thread may handle the message at once and
  // destroy the window or change its title.
  std::string arguments = Recording() ? ce_calls::MessageArguments(hWnd, Msg, wParam, lParam) : "";
  BOOL ok = PostMessageW(hWnd, Msg, wParam, lParam);
  // Has to precede the second Recording() as well, since that reads the environment and can itself
  // change the last error.
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("PostMessageW(" + arguments + ")" + Failed(ok));
  return ok;
}

LRESULT TracedSendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Lines appear in the order calls finish, but carry the time they began: a send made at 1000
  // that returns at 1050 is written after a line stamped 1020 from its handler, and still says
  // 1000.
  DWORD start = ce_calls::Now();
  std::string arguments = Recording() ? ce_calls::MessageArguments(hWnd, Msg, wParam, lParam) : "";
  LRESULT result = SendMessageW(hWnd, Msg, wParam, lParam);
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::RecordAt(start, "SendMessageW(" + arguments + ") = " + std::to_string((long long)result));
  return result;
}

HWND TracedCreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X,
                           int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                           LPVOID lpParam) {
  // The window procedure runs inside this call (WM_NCCREATE, WM_CREATE), so lines it causes come
  // before this one though their stamps are not earlier.
  DWORD start = ce_calls::Now();
  HWND window = CreateWindowExW(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent,
                                hMenu, hInstance, lpParam);
  ce_calls::KeptLastError kept;
  if (Recording())
    ce_calls::RecordAt(start, "CreateWindowExW(" + trace::Hex(dwExStyle) + ", " + ClassArgument(lpClassName) + ", " +
                                  trace::Quote(lpWindowName) + ", " + trace::Hex(dwStyle) + ") = " + WindowName(window));
  return window;
}

BOOL TracedDestroyWindow(HWND hWnd) {
  // Once destroyed, the handle would give only its hex value, without class and title.
  std::string name = Recording() ? WindowName(hWnd) : "";
  BOOL ok = DestroyWindow(hWnd);
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("DestroyWindow(" + name + ")" + Failed(ok));
  return ok;
}

// The desktop's answer to WM_CLOSE is DestroyWindow, as the device's is.
LRESULT TracedDefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The name doubles as the flag for writing a line: WindowName never returns an empty string, so
  // it is empty exactly when not recording or for another message.
  std::string name = Recording() && Msg == WM_CLOSE ? WindowName(hWnd) : "";
  LRESULT result = DefWindowProcW(hWnd, Msg, wParam, lParam);
  ce_calls::KeptLastError kept;
  // The result of DefWindowProcW does not tell whether the window went away, so the handle is
  // tested instead. The system's own DestroyWindow call does not pass through TracedDestroyWindow,
  // so this is the only line for it.
  if (!name.empty()) ce_calls::Record("DestroyWindow(" + name + ")" + Failed(!IsWindow(hWnd)));
  return result;
}

BOOL TracedSetForegroundWindow(HWND hWnd) {
  BOOL ok = SetForegroundWindow(hWnd);
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("SetForegroundWindow(" + WindowName(hWnd) + ")" + Failed(ok));
  return ok;
}

BOOL TracedShowWindow(HWND hWnd, int nCmdShow) {
  // Written before the call, so lines from messages handled during it follow. The return value is
  // left out: it tells whether the window was visible before, not whether the call worked. With
  // the real call last, its error needs no keeping.
  if (Recording()) ce_calls::Record("ShowWindow(" + WindowName(hWnd) + ", " + std::to_string(nCmdShow) + ")");
  return ShowWindow(hWnd, nCmdShow);
}

// The desktop's ShellExecuteEx reports a file it cannot open in a modal
// message box on the calling thread, which would stop the module's thread
// for good where nobody answers it: the mapping asks for no such UI.
BOOL TracedShellExecuteEx(SHELLEXECUTEINFOW* lpExecInfo) {
  BOOL ok;
  // Only a record of the full size can be copied whole; NULL or another size goes to the real
  // function as it came.
  if (lpExecInfo && lpExecInfo->cbSize == sizeof(SHELLEXECUTEINFOW)) {
    // The flag is set on a copy, so the caller's fMask stays as it was.
    SHELLEXECUTEINFOW quiet = *lpExecInfo;
    quiet.fMask |= SEE_MASK_FLAG_NO_UI;
    ok = ShellExecuteExW(&quiet);
    // The call's outputs landed in the copy and must be handed back. The caller needs hProcess to
    // wait on and close when it asked for the process handle.
    lpExecInfo->hInstApp = quiet.hInstApp;
    lpExecInfo->hProcess = quiet.hProcess;
  } else {
    ok = ShellExecuteExW(lpExecInfo);
  }
  ce_calls::KeptLastError kept;
  if (!Recording()) return ok;
  if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW))
    ce_calls::Record("ShellExecuteEx(" +
                     (lpExecInfo ? "{cbSize=" + std::to_string(lpExecInfo->cbSize) + "}" : std::string("NULL")) +
                     ") = 0");
  else
    ce_calls::Record("ShellExecuteEx(" + ExecuteRecord(*lpExecInfo) + ")" + Failed(ok));
  return ok;
}

BOOL TracedOpenClipboard(HWND hWndNewOwner) {
  BOOL ok = OpenClipboard(hWndNewOwner);
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("OpenClipboard(" + WindowName(hWndNewOwner) + ")" + Flag(ok));
  return ok;
}

BOOL TracedEmptyClipboard() {
  BOOL ok = EmptyClipboard();
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("EmptyClipboard()" + Flag(ok));
  return ok;
}

HANDLE TracedSetClipboardData(UINT uFormat, HANDLE hMem) {
  // Read before the call, because a successful SetClipboardData gives the block to the system and
  // the caller may no longer rely on it.
  std::string content = Recording() ? ClipboardContent(uFormat, hMem) : "";
  HANDLE result = SetClipboardData(uFormat, hMem);
  ce_calls::KeptLastError kept;
  if (Recording())
    ce_calls::Record("SetClipboardData(" + std::to_string(uFormat) + ", " + content + ") = " + (result ? "1" : "NULL"));
  return result;
}

BOOL TracedCloseClipboard() {
  BOOL ok = CloseClipboard();
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::Record("CloseClipboard()" + Flag(ok));
  return ok;
}

HMODULE TracedLoadLibraryW(LPCWSTR lpLibFileName) {
  // The library's DllMain runs within the load, so lines it causes are written before this one.
  DWORD start = ce_calls::Now();
  HMODULE module = LoadLibraryW(lpLibFileName);
  ce_calls::KeptLastError kept;
  if (Recording())
    ce_calls::RecordAt(start, "LoadLibraryW(" + trace::Quote(lpLibFileName) + ") = " + ce_calls::ModuleName(module));
  return module;
}

BOOL TracedFreeLibrary(HMODULE hLibModule) {
  DWORD start = ce_calls::Now();
  // If this drops the last reference the module is unmapped, and its file name can no longer be
  // found from the handle.
  std::string name = Recording() ? ce_calls::ModuleName(hLibModule) : "";
  BOOL ok = FreeLibrary(hLibModule);
  ce_calls::KeptLastError kept;
  if (Recording()) ce_calls::RecordAt(start, "FreeLibrary(" + name + ")" + Failed(ok));
  return ok;
}
