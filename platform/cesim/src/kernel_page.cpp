#include "platform/cesim/src/kernel_page.h"

#include <sys/mman.h>

#include <cstdint>

namespace cesim::core {
namespace {

// The page at 0xFFFFC000; its kernel data at 0xFFFFC800 begin with a word
// and then the array of the current handles, whose second and third entries
// are the current thread's and the current process's (0xFFFFC808, 0xFFFFC80C).
constexpr uintptr_t kPage = 0xFFFFC000u;
constexpr uintptr_t kThreadWord = 0xFFFFC808u;
constexpr uintptr_t kProcessWord = 0xFFFFC80Cu;
constexpr size_t kPageSize = 4096;

volatile DWORD* g_thread = nullptr;  // null until the page is mapped
volatile DWORD* g_process = nullptr;

}  // namespace

bool MapKernelPage(std::string* error) {
  if (g_thread) return true;
  if (sizeof(void*) != 4) {
    *error = "the kernel data page lies above 32-bit memory only on a 32-bit build";
    return false;
  }
  void* want = reinterpret_cast<void*>(kPage);
  void* page = mmap(want, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (page != want) {
    if (page != MAP_FAILED) munmap(page, kPageSize);
    *error = "the kernel data page at 0xFFFFC000 cannot be mapped";
    return false;
  }
  g_thread = reinterpret_cast<volatile DWORD*>(kThreadWord);
  g_process = reinterpret_cast<volatile DWORD*>(kProcessWord);
  return true;
}

void ShowRunning(DWORD thread, DWORD process) {
  if (!g_thread) return;
  *g_thread = thread;
  *g_process = process;
}

}  // namespace cesim::core
