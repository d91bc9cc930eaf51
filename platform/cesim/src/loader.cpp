// Library loading. A device DLL name is either a real file that a test
// registered (a shared object, or on the 32-bit ARM build a Windows CE PE
// image: module_image.h), its DllMain called under the loader lock, or one
// of the simulated modules: "coredll.dll", always loaded, and "bthutil.dll",
// loadable while it is present. References are counted per simulated
// process, so a process exit releases exactly what it loaded. A thread of a
// process starts and ends with DLL_THREAD_ATTACH and DLL_THREAD_DETACH to
// the real DLLs the process has loaded, as on the device; a thread ended by
// a process exit or a shutdown gets no detach.
#include "platform/cesim/src/core.h"
#include "platform/cesim/src/kernel_page.h"
#include "platform/cesim/src/module_image.h"
#include "platform/cesim/src/pe_bindings.h"
#include "platform/cesim/src/schedule.h"
#include "platform/cesim/src/services_internal.h"

#include "platform/text/ascii_case.h"

#include "cesim/device.h"
#include "cesim/services.h"

#include <map>
#include <memory>

namespace cesim {
namespace {

using core::DllEntry;

enum class Kind { Bthutil, Real };

struct Module {
  Kind kind = Kind::Real;
  std::u16string key;   // canonical lower-case name
  std::u16string name;  // as registered, for the trace
  core::ModuleImage image;
  HMODULE handle = nullptr;
  std::map<DWORD, int> refs;  // references per simulated process

  int Total() const {
    int n = 0;
    for (auto& [pid, count] : refs) n += count;
    return n;
  }
};

struct Registration {
  std::u16string name;
  std::string path;
};

struct State {
  std::vector<std::unique_ptr<Module>> loaded;  // load order; coredll is not listed
  bool coredllHasIsAPIReady = true;
  std::vector<loader::ThreadStartCall> threadStarts;
  uintptr_t nextHandle = 0x10000000;
};

const HMODULE kCoredll = reinterpret_cast<HMODULE>(uintptr_t{0x01F60000});
const HMODULE kProcessImage = reinterpret_cast<HMODULE>(uintptr_t{0x00010000});
const std::u16string kCoredllName = u"coredll.dll";
const std::u16string kBthutilName = u"bthutil.dll";
constexpr uintptr_t kThreadStartOrdinal = 630;
int kProcessExitMarker;  // the non-null reserved pointer of a process exit

State& S() {
  static State s;
  return s;
}

// Keyed by canonical name. Registrations describe the host machine's files,
// so they outlive a Boot.
std::map<std::u16string, Registration>& Registered() {
  static std::map<std::u16string, Registration> r;
  return r;
}

// "\Windows\TapMux" -> "tapmux.dll": the file name, lower case, with ".dll"
// added when it has no extension, as the platform's loader searches.
std::u16string Canonical(const std::u16string& name) {
  size_t slash = name.find_last_of(u"\\/");
  std::u16string base = slash == std::u16string::npos ? name : name.substr(slash + 1);
  base = text::AsciiLower(base);
  if (base.find(u'.') == std::u16string::npos) base += u".dll";
  return base;
}

Module* FindByKey(const std::u16string& key) {
  for (auto& m : S().loaded)
    if (m->key == key) return m.get();
  return nullptr;
}

Module* FindByHandle(HMODULE h) {
  for (auto& m : S().loaded)
    if (m->handle == h) return m.get();
  return nullptr;
}

void Forget(Module* m) {
  auto& list = S().loaded;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == m) {
      list.erase(it);
      return;
    }
}

std::string ModuleName(const std::u16string& name) { return "<" + core::Narrow(name) + ">"; }

std::string HandleName(HMODULE h) {
  if (h == kCoredll) return ModuleName(kCoredllName);
  if (Module* m = FindByHandle(h)) return ModuleName(m->name);
  return h ? core::Hex(reinterpret_cast<uintptr_t>(h)) : "NULL";
}

HMODULE NewHandle() {
  HMODULE h = reinterpret_cast<HMODULE>(S().nextHandle);
  S().nextHandle += 0x10000;
  return h;
}

// The module's DllMain, with the state lock released around its code.
BOOL CallEntry(core::Guard& g, Module* m, DWORD reason, LPVOID reserved) {
  DllEntry entry = m->image.entry;
  if (!entry) return TRUE;
  HMODULE handle = m->handle;
  g.unlock();
  BOOL result = core::CallModule([&] { return entry(handle, reason, reserved); });
  g.lock();
  return result;
}

// Runs DllMain(DLL_PROCESS_DETACH, reserved) and unloads. Called with the
// loader lock held.
void Unload(core::Guard& g, Module* m, LPVOID reserved) {
  CallEntry(g, m, DLL_PROCESS_DETACH, reserved);
  g.unlock();
  core::CloseImage(m->image);
  g.lock();
  Forget(m);
}

HMODULE LoadReal(core::Guard& g, const std::u16string& key, const Registration& reg) {
  DWORD pid = core::SelfProcess();
  core::EnterLoaderLock(g);
  if (Module* m = FindByKey(key)) {
    ++m->refs[pid];
    core::LeaveLoaderLock();
    return m->handle;
  }
  bool realMode = core::g_schedule.options.real;
  core::ModuleImage image;
  DWORD error = 0;
  g.unlock();
  bool opened = core::OpenImage(core::Narrow(reg.name), reg.path, realMode, &image, &error);
  g.lock();
  if (!opened) {
    core::LeaveLoaderLock();
    core::SetError(error);
    return nullptr;
  }
  auto owned = std::make_unique<Module>();
  Module* m = owned.get();
  m->key = key;
  m->name = reg.name;
  m->image = image;
  m->handle = NewHandle();
  m->refs[pid] = 1;
  S().loaded.push_back(std::move(owned));
  if (m->image.IsPe()) core::ShowRunning(core::SelfId(), pid);

  BOOL attached = CallEntry(g, m, DLL_PROCESS_ATTACH, nullptr);
  if (!attached) {
    Unload(g, m, nullptr);  // the platform detaches a DLL whose attach failed
    core::LeaveLoaderLock();
    core::SetError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  core::LeaveLoaderLock();
  return m->handle;
}

HMODULE LoadBthutil() {
  if (!sim::Bthutil().present) {
    core::SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Module* m = FindByKey(kBthutilName);
  if (!m) {
    auto owned = std::make_unique<Module>();
    owned->kind = Kind::Bthutil;
    owned->key = owned->name = kBthutilName;
    owned->handle = NewHandle();
    m = owned.get();
    S().loaded.push_back(std::move(owned));
  }
  ++m->refs[core::SelfProcess()];
  return m->handle;
}

HMODULE Load(core::Entry& g, LPCWSTR name) {
  if (g.Fails() || !name) {
    core::SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::u16string key = Canonical(name);
  if (key == kCoredllName) return kCoredll;
  auto reg = Registered().find(key);
  if (reg != Registered().end()) return LoadReal(g, key, reg->second);
  if (key == kBthutilName) return LoadBthutil();
  core::SetError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// Drops one reference of the calling process; the last one unloads.
BOOL Release(core::Entry& g, HMODULE h) {
  if (g.Fails()) {
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (h == kCoredll) return TRUE;
  Module* m = FindByHandle(h);
  DWORD pid = core::SelfProcess();
  if (!m || m->refs[pid] == 0) {
    if (m) m->refs.erase(pid);
    core::SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--m->refs[pid] == 0) m->refs.erase(pid);
  if (m->Total() > 0) return TRUE;
  if (m->kind == Kind::Bthutil) {
    Forget(m);
    return TRUE;
  }
  core::EnterLoaderLock(g);
  if (FindByHandle(h) == m && m->Total() == 0) Unload(g, m, nullptr);
  core::LeaveLoaderLock();
  return TRUE;
}

// Through void (*)(): the one function type every other converts from cleanly.
template <class F>
FARPROC Export(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// The simulated modules' exports are cesim's functions themselves: none of
// them waits, so a PE module calls them without a gate (module_calls.h).
FARPROC CoredllExport(LPCWSTR proc, bool byOrdinal) {
  if (byOrdinal) return reinterpret_cast<uintptr_t>(proc) == kThreadStartOrdinal ? Export(sim::ThreadStart) : nullptr;
  if (S().coredllHasIsAPIReady && std::u16string(proc) == u"IsAPIReady") return Export(sim::IsAPIReady);
  return nullptr;
}

FARPROC BthutilExport(LPCWSTR proc, bool byOrdinal) {
  if (byOrdinal) return nullptr;
  std::u16string name = proc;
  sim::BthLibrary lib = sim::Bthutil();
  if (name == u"BthGetMode" && lib.hasGetMode) return Export(sim::BthGetMode);
  if (name == u"BthSetMode" && lib.hasSetMode) return Export(sim::BthSetMode);
  return nullptr;
}

FARPROC Lookup(const core::Entry& call, HMODULE h, LPCWSTR proc) {
  if (call.Fails()) {
    core::SetError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  bool byOrdinal = reinterpret_cast<uintptr_t>(proc) <= 0xFFFF;
  Module* m = h == kCoredll ? nullptr : FindByHandle(h);
  if (h != kCoredll && !m) {
    core::SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  FARPROC f = nullptr;
  if (h == kCoredll)
    f = CoredllExport(proc, byOrdinal);
  else if (m->kind == Kind::Bthutil)
    f = BthutilExport(proc, byOrdinal);
  else if (!byOrdinal)
    f = core::ImageExport(m->image, core::Narrow(proc));
  if (!f) core::SetError(ERROR_PROC_NOT_FOUND);
  return f;
}

// DLL_THREAD_ATTACH or DLL_THREAD_DETACH to each real DLL the calling
// thread's process has loaded, in load order. Called with the loader lock held.
void NotifyThread(core::Guard& g, DWORD reason) {
  DWORD pid = core::SelfProcess();
  std::vector<HMODULE> handles;
  for (auto& m : S().loaded) {
    auto refs = m->refs.find(pid);
    if (m->kind == Kind::Real && refs != m->refs.end() && refs->second > 0) handles.push_back(m->handle);
  }
  for (HMODULE h : handles)
    if (Module* m = FindByHandle(h)) CallEntry(g, m, reason, nullptr);
}

// A device shut down with libraries still loaded: their threads have been
// ended already, so the images go without DllMain.
void UnloadAllAtReset() {
  auto& list = S().loaded;
  while (!list.empty()) {
    Module* m = list.back().get();
    if (m->kind == Kind::Real) core::CloseImage(m->image);
    list.pop_back();
  }
}

const bool registered = (core::SetThreadNotice(NotifyThread), core::OnReset([] {
                           UnloadAllAtReset();
                           State& s = S();
                           s.coredllHasIsAPIReady = true;
                           s.threadStarts.clear();
                           s.nextHandle = 0x10000000;
                         }),
                         true);

}  // namespace

BOOL sim::ThreadStart(BOOL argument) {
  CESIM_ENTRY(call);
  S().threadStarts.push_back({core::SelfId(), argument});
  return TRUE;
}

void loader::Register(const std::u16string& dllName, const std::string& path) {
  core::Locked g;
  Registered()[Canonical(dllName)] = {dllName, path};
}

std::vector<std::string> loader::PeImports(const std::string& dll) { return pe::BoundNames(dll); }

void loader::SetCoredll(bool hasIsAPIReady) {
  core::Locked g;
  S().coredllHasIsAPIReady = hasIsAPIReady;
}

std::vector<loader::ThreadStartCall> loader::ThreadStartCalls() {
  core::Locked g;
  return S().threadStarts;
}

int loader::References(const std::u16string& dllName) {
  core::Locked g;
  std::u16string key = Canonical(dllName);
  if (key == kCoredllName) return 1;
  Module* m = FindByKey(key);
  return m ? m->Total() : 0;
}

// The process's other threads are gone before its DLLs see
// DLL_PROCESS_DETACH, with a non-null reserved pointer as on a process exit.
void ExitProcess(DWORD pid) {
  core::Locked g;
  core::KillThreadsOf(g, pid, core::SelfProcess() == pid ? core::SelfId() : 0);
  if (core::Process* p = core::FindProcess(pid)) p->exiting = true;
  std::vector<HMODULE> handles;
  for (auto it = S().loaded.rbegin(); it != S().loaded.rend(); ++it) handles.push_back((*it)->handle);
  for (HMODULE h : handles) {
    Module* m = FindByHandle(h);
    if (!m || !m->refs.count(pid)) continue;
    m->refs.erase(pid);
    if (m->Total() > 0) continue;
    if (m->kind == Kind::Bthutil) {
      Forget(m);
      continue;
    }
    core::EnterLoaderLock(g);
    if (FindByHandle(h) == m && m->Total() == 0) Unload(g, m, &kProcessExitMarker);
    core::LeaveLoaderLock();
  }
}

}  // namespace cesim

using namespace cesim;

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  CESIM_ENTRY(call);
  uint64_t called = core::Now();
  HMODULE h = Load(call, lpLibFileName);
  core::TraceAt(called, "LoadLibraryW(" + core::Quote(lpLibFileName) + ") = " + (h ? HandleName(h) : "NULL"));
  return h;
}

BOOL FreeLibrary(HMODULE hLibModule) {
  CESIM_ENTRY(call);
  uint64_t called = core::Now();
  std::string name = HandleName(hLibModule);
  BOOL ok = Release(call, hLibModule);
  core::TraceAt(called, "FreeLibrary(" + name + ")" + (ok ? "" : " = 0"));
  return ok;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  CESIM_ENTRY(call);
  if (call.Fails()) {
    core::SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!lpModuleName) return kProcessImage;
  std::u16string key = Canonical(lpModuleName);
  if (key == kCoredllName) return kCoredll;
  if (Module* m = FindByKey(key)) return m->handle;
  core::SetError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
  CESIM_ENTRY(call);
  return Lookup(call, hModule, lpProcName);
}
