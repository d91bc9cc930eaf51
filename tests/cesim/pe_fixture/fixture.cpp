// The PE loader tests' Windows CE DLL, built as the device binary is
// (scripts/wince/build-binary): it reports through the debug channel
// (cesim::DebugLines), reads the kernel data page as the device's inline
// GetCurrentThreadId does, calls cesim's 2-byte wide-string routines and a
// variadic one, keeps a table of pointers that base relocations fix, and
// leaves threads waiting inside its own frames, in a thread procedure and in
// a window procedure, for the tests that end them.
// Device code with its own few declarations: no platform header.
typedef unsigned long DWORD;
typedef long LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef wchar_t WCHAR;
typedef unsigned int size_t;
typedef struct HWND__* HWND;
typedef LONG LRESULT;
typedef UINT WPARAM;
typedef LONG LPARAM;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HANDLE hInstance, hIcon, hCursor, hbrBackground;
  const WCHAR* lpszMenuName;
  const WCHAR* lpszClassName;
};
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  LONG x, y;
};

extern "C" {
void Sleep(DWORD ms);
HANDLE CreateThread(void* security, DWORD stack, DWORD (*start)(void*), void* parameter, DWORD flags, DWORD* id);
BOOL CloseHandle(HANDLE h);
DWORD WaitForSingleObject(HANDLE h, DWORD ms);
size_t wcslen(const WCHAR* s);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int wsprintfW(WCHAR* out, const WCHAR* format, ...);
void OutputDebugStringW(const WCHAR* text);
unsigned short RegisterClassW(const WNDCLASSW* c);
HWND CreateWindowExW(DWORD exStyle, const WCHAR* cls, const WCHAR* title, DWORD style, int x, int y, int w, int h,
                     HWND parent, HANDLE menu, HANDLE instance, void* parameter);
BOOL PostMessageW(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetMessageW(MSG* m, HWND w, UINT first, UINT last);
LRESULT DispatchMessageW(const MSG* m);
LRESULT DefWindowProcW(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
}

namespace {

const DWORD Infinite = 0xFFFFFFFFu;
const UINT WmUser = 0x400;

// The kernel data page's current thread and process, as the device's code reads them.
DWORD PageThread() { return *reinterpret_cast<volatile DWORD*>(0xFFFFC808u); }
DWORD PageProcess() { return *reinterpret_cast<volatile DWORD*>(0xFFFFC80Cu); }

const WCHAR* const Names[] = {L"zero", L"one", L"two"};  // addresses the relocations fix
LONG Bumps;

void Say(const WCHAR* format, DWORD a, DWORD b) {
  WCHAR line[80];
  wsprintfW(line, format, a, b);
  OutputDebugStringW(line);
}

// Reads the page before and after a sleep in which the other workers run,
// then waits for an event that is never set.
DWORD Worker(void* parameter) {
  DWORD before = PageThread();
  Sleep(10);
  Say(L"worker %u %u", before, PageThread());
  WaitForSingleObject(static_cast<HANDLE>(parameter), Infinite);
  return 0;
}

DWORD Returner(void*) {
  Say(L"returner %u %u", PageThread(), PageProcess());
  return 0;
}

LRESULT Procedure(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WmUser) return DefWindowProcW(w, msg, wParam, lParam);
  OutputDebugStringW(L"the window procedure sleeps");
  Sleep(Infinite);
  return 0;
}

DWORD WindowThread(void*) {
  WNDCLASSW c = {0, Procedure, 0, 0, 0, 0, 0, 0, 0, L"PeFixture"};
  RegisterClassW(&c);
  HWND w = CreateWindowExW(0, L"PeFixture", L"fixture", 0, 0, 0, 0, 0, 0, 0, 0, 0);
  PostMessageW(w, WmUser, 0, 0);
  MSG m;
  while (GetMessageW(&m, 0, 0, 0)) DispatchMessageW(&m);
  return 0;
}

void Start(DWORD (*proc)(void*), void* parameter) { CloseHandle(CreateThread(0, 0, proc, parameter, 0, 0)); }

}  // namespace

extern "C" BOOL DllMain(HANDLE, DWORD reason, void* reserved) {
  Say(L"DllMain %u, reserved %u", reason, reserved ? 1 : 0);
  return 1;
}

extern "C" DWORD FixtureThreadId() { return PageThread(); }
extern "C" DWORD FixtureProcessId() { return PageProcess(); }
extern "C" size_t FixtureLength(const WCHAR* s) { return wcslen(s); }
extern "C" int FixtureCompare(const WCHAR* a, const WCHAR* b) { return _wcsicmp(a, b); }
extern "C" const WCHAR* FixtureName(int i) { return Names[i]; }
extern "C" LONG FixtureBump() { return ++Bumps; }
// Two workers that end up waiting on `never`, and a thread that returns.
extern "C" void FixtureStartWorkers(HANDLE never) {
  Start(Worker, never);
  Start(Worker, never);
  Start(Returner, 0);
}
// A thread asleep in its window procedure, inside DispatchMessageW.
extern "C" void FixtureStartWindow() { Start(WindowThread, 0); }
