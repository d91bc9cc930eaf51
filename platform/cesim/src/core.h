// cesim's core, for the API files: the entry prologue with the state lock,
// call counts and failure injection (entry.h), the scheduler and clock
// (scheduler.h), threads and processes (threads.h), the loader lock
// (loader_lock.h), the handle table (handles.h), calls into module code
// (module_calls.h), the trace (trace_store.h, trace_format.h) and UTF-8
// (platform/text/utf8.h). Every API file is a thin layer over these.
#pragma once

#include "platform/cesim/src/entry.h"
#include "platform/cesim/src/handles.h"
#include "platform/cesim/src/loader_lock.h"
#include "platform/cesim/src/module_calls.h"
#include "platform/cesim/src/scheduler.h"
#include "platform/cesim/src/threads.h"
#include "platform/cesim/src/trace_format.h"
#include "platform/cesim/src/trace_store.h"

#include "platform/text/utf8.h"

#include <functional>

namespace cesim::core {

using text::Narrow;
using text::Widen;

// Resets every part's state; parts register a reset run at Boot/Shutdown.
void OnReset(std::function<void()> reset);

}  // namespace cesim::core
