/*
 * Maps handle values to shared objects, so removing a handle drops only the table's reference and
 * an object still held elsewhere lives on.
 */
#include "platform/cesim/src/handles.h"

#include "platform/cesim/src/entry.h"

#include "cesim/device.h"

#include <map>

namespace cesim::core {
namespace {

std::map<uintptr_t, std::shared_ptr<Object>> g_handles;
uintptr_t g_nextHandle = 0;

}  // namespace

HANDLE AddHandle(std::shared_ptr<Object> object) {
  // Stepping first makes the handles after a reset 0x104, 0x108 and so on; removed values are not
  // reissued.
  g_nextHandle += 4;
  g_handles[g_nextHandle] = std::move(object);
  return (HANDLE)g_nextHandle;
}

std::shared_ptr<Object> GetObject(HANDLE h) {
  auto it = g_handles.find((uintptr_t)h);
  return it == g_handles.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h) { return g_handles.erase((uintptr_t)h) > 0; }

size_t OpenHandles() { return g_handles.size(); }

void ResetHandles() {
  g_handles.clear();
  g_nextHandle = 0x100;
}

}  // namespace cesim::core

size_t cesim::OpenHandles() {
  core::Locked lock;
  return core::OpenHandles();
}
