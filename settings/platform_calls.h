// The platform as the settings application reaches it: the module's one
// door (platform/platform.h) and, where the device's binary is built with
// our own declarations, the calls the module does not make.
#pragma once

#include "platform/platform.h"

#if defined(_WIN32_WCE) && !defined(_MSC_VER)
#include "settings/device_calls.h"
#include "settings/device_window_calls.h"
#endif
