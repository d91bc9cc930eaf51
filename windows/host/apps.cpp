#include "windows/host/apps.h"

#include "windows/host/text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

const DWORD FrontTimeoutMs = 1000;

std::wstring WorldApp() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"world-app.exe";
}

// A copy of world-app.exe at `image`, with its folders; an image in use
// (a process of it still runs) keeps the copy it has.
void PlaceWorldApp(const std::wstring& image) {
  // The search starts at 1 to pass over a leading backslash: "\Windows\notes.exe" has its next one
  // at 8, which creates "\Windows". Failure for a folder that already exists is ignored.
  for (size_t slash = image.find(L'\\', 1); slash != std::wstring::npos; slash = image.find(L'\\', slash + 1))
    CreateDirectoryW(image.substr(0, slash).c_str(), NULL);
  CopyFileW(WorldApp().c_str(), image.c_str(), FALSE);
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Polls for up to FrontTimeoutMs; false means another window, or none, still had the foreground.
bool ComesToFront(HWND window) {
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != window) {
    if (GetTickCount() - start > FrontTimeoutMs) return false;
    Sleep(1);
  }
  return true;
}

// Gathers values of this key, then calls itself for its subkeys, so paths at any depth are found.
// Subkeys that cannot be opened are passed over.
void CollectPaths(HKEY key, std::vector<std::wstring>* paths) {
  WCHAR name[256], data[1024];
  for (DWORD i = 0;; i++) {
    // Both sizes are overwritten by the call and must be set again each round. The data size holds
    // back one WCHAR for the terminator added below, since registry strings may be stored without
    // one.
    DWORD nameSize = 256, dataSize = sizeof data - sizeof(WCHAR), type = 0;
    LONG result = RegEnumValueW(key, i, name, &nameSize, NULL, &type, (BYTE*)data, &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ || _wcsicmp(name, L"Path") != 0) continue;
    data[dataSize / sizeof(WCHAR)] = 0;
    paths->push_back(data);
  }
  for (DWORD i = 0;; i++) {
    DWORD nameSize = 256;
    if (RegEnumKeyExW(key, i, name, &nameSize, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
    HKEY sub;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    CollectPaths(sub, paths);
    RegCloseKey(sub);
  }
}

bool EndsWithExe(const std::wstring& path) {
  // The length test keeps the pointer inside the string and refuses a bare ".exe".
  return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".exe") == 0;
}

}  // namespace

AppProcess::AppProcess(const std::wstring& image) {
  PlaceWorldApp(image);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE childIn, childOut;
  if (!CreatePipe(&childIn, &in_, &inherit, 0)) return;
  if (!CreatePipe(&out_, &childOut, &inherit, 0)) return;
  // If the child inherited this writing end, it would keep its own input open and not see it end.
  SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> line(image.begin(), image.end());
  line.push_back(0);
  if (CreateProcessW(image.c_str(), line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  // The child has its own copies now. Keeping childOut open here would leave Ask waiting for a
  // reply from a process that has ended.
  CloseHandle(childIn);
  CloseHandle(childOut);
}

AppProcess::~AppProcess() {
  // A running process is asked to leave, and Ask waits for it, before the pipes close.
  if (Running()) Ask("exit");
  for (HANDLE h : {in_, out_, process_})
    if (h) CloseHandle(h);
}

// A wait of zero only polls: a timeout means the process has not ended.
bool AppProcess::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// One line goes out and one comes back, so replies stay matched to commands. "exit" has no reply;
// its wait of up to five seconds takes the place of one.
std::string AppProcess::Ask(const std::string& command) {
  std::string line = command + "\n", reply;
  DWORD done = 0;
  if (!Running() || !WriteFile(in_, line.data(), (DWORD)line.size(), &done, NULL)) return reply;
  if (command == "exit") {
    WaitForSingleObject(process_, 5000);
    return reply;
  }
  char c;
  while (ReadFile(out_, &c, 1, &done, NULL) && done == 1 && c != '\n') reply += c;
  return reply;
}

AppProcess& Applications::Process(const std::string& image) {
  // The folder is not part of the key: "\Windows\Notes.exe" and "\Temp\notes.exe" share one
  // process, started from whichever path came first. An ended process is replaced.
  std::unique_ptr<AppProcess>& process = processes_[Lower(FileName(image))];
  if (!process || !process->Running()) process.reset(new AppProcess(Widen(image)));
  return *process;
}

// Erasing runs the destructor, which asks the process to exit. Its handles stay in windows_ until
// Bring finds them dead.
void Applications::End(const std::string& image) { processes_.erase(Lower(FileName(image))); }

bool Applications::Bring(const std::string& cls, const std::string& title, const std::string& image, DWORD style,
                         DWORD exStyle, bool closesOnWmClose) {
  // A reference into the map, so the handle assigned below is remembered. The separators keep "a",
  // "bc" apart from "ab", "c".
  HWND& window = windows_[cls + '\n' + title + '\n' + image];
  AppProcess& process = Process(image);
  if (window && IsWindow(window)) {
    process.Ask("front\t" + std::to_string((unsigned long long)(UINT_PTR)window));
  } else {
    std::string reply = process.Ask("window\t" + cls + "\t" + title + "\t" + std::to_string(style) + "\t" +
                                    std::to_string(exStyle) + "\t" + (closesOnWmClose ? "1" : "0"));
    // An empty reply, as from a process that is gone, converts to 0 and so to a null window, which
    // makes the result false.
    window = (HWND)(UINT_PTR)std::strtoull(reply.c_str(), NULL, 10);
  }
  return window && ComesToFront(window);
}

bool Applications::NoForeground() {
  if (processes_.empty()) return false;
  // Any running helper can do this, so the first one is asked; with none there is nobody to ask.
  processes_.begin()->second->Ask("none");
  DWORD start = GetTickCount();
  while (GetForegroundWindow() != NULL && GetForegroundWindow() != GetDesktopWindow()) {
    if (GetTickCount() - start > FrontTimeoutMs) return false;
    Sleep(1);
  }
  return true;
}

void ProvidePrograms() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Quorvane", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::wstring> paths;
  CollectPaths(key, &paths);
  RegCloseKey(key);
  // Existing files are left alone, since PlaceWorldApp would overwrite them.
  for (const std::wstring& path : paths)
    if (EndsWithExe(path) && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) PlaceWorldApp(path);
}
