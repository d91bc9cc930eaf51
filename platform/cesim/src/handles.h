// The handle table: kernel objects, registry keys and snapshots by handle.
// Called with the state lock held.
#pragma once

#include "cesim/ce.h"

#include <cstddef>
#include <memory>

namespace cesim::core {

struct Object {
  virtual ~Object() = default;
  virtual const char* Kind() const = 0;
  virtual bool Waitable() const { return false; }
  virtual bool Signalled() const { return false; }
  virtual void Consume() {}  // an auto-reset object releasing one waiter
};
HANDLE AddHandle(std::shared_ptr<Object> object);
std::shared_ptr<Object> GetObject(HANDLE h);  // null for closed or unknown handles
template <class T>
std::shared_ptr<T> Get(HANDLE h) {
  return std::dynamic_pointer_cast<T>(GetObject(h));
}
bool RemoveHandle(HANDLE h);
size_t OpenHandles();  // kernel handles, registry keys and snapshots included
void ResetHandles();

}  // namespace cesim::core
