// The trace's format, written once for both builds: cesim's trace and the
// Windows build's record of the calls that only pretend. Integers decimal,
// flag words in hex, NULL for null, strings quoted with escapes, records as
// {Field=value, ...} with the fields set; the lines both builds write are
// made here whole. The caller names windows, in its own way.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trace {

std::string Hex(uint64_t value);                // 0x1f
std::string Quote(LPCWSTR text);                // "text" in UTF-8 with escapes; NULL for null
std::string Quote(const std::u16string& text);
std::string QuoteUtf8(const std::string& text);
std::string Bytes(const void* data, size_t size);  // "55 70 01"
std::string Result(DWORD error);                // "" for 0, else " = error"

// Lines of the device services both builds provide, without the time.
std::string KeybdEventLine(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra);
// `window` as the caller names it ("-1" for the focus window); `ok` false
// adds " = 0".
std::string PostKeybdMessageLine(const std::string& window, UINT vk, DWORD keyState, UINT count,
                             const UINT* shiftStates, const UINT* characters, bool ok);
std::string SetSystemPowerStateLine(LPCWSTR name, DWORD flags, DWORD options, DWORD error);
std::string SetDevicePowerLine(PVOID device, DWORD flags, int state, DWORD error);
std::string ChangeDisplaySettingsExLine(LPCWSTR device, const DEVMODEW* mode, const std::string& window,
                                    DWORD flags, LPVOID lParam, LONG result);
std::string NLedSetDeviceLine(UINT id, const NLED_SETTINGS_INFO& info, bool ok);

}  // namespace trace
