#include "platform/text/trace_format.h"

#include "platform/text/utf8.h"

#include <cstdio>

namespace trace {
namespace {

// "[0x80]" or "[97, 98]": `count` entries of a buffer, NULL for none.
std::string List(const UINT* buffer, UINT count, bool hex) {
  // Null gives NULL whatever the count; a buffer with count 0 gives "[]".
  if (!buffer) return "NULL";
  std::string s = "[";
  for (UINT i = 0; i < count; ++i) {
    if (i) s += ", ";
    s += hex ? Hex(buffer[i]) : std::to_string(buffer[i]);
  }
  return s + "]";
}

std::string Pointer(const void* p) { return p ? Hex(reinterpret_cast<uintptr_t>(p)) : "NULL"; }

// LedNum and OffOnBlink always, the timing fields when they are set.
std::string LedSettings(const NLED_SETTINGS_INFO& info) {
  std::string s = "{LedNum=" + std::to_string(info.LedNum) + ", OffOnBlink=" + std::to_string(info.OffOnBlink);
  // Zero counts as not set: OnTime 500 adds ", OnTime=500", OnTime 0 adds nothing.
  auto field = [&s](const char* name, long value) {
    if (value) s += std::string(", ") + name + "=" + std::to_string(value);
  };
  field("TotalCycleTime", info.TotalCycleTime);
  field("OnTime", info.OnTime);
  field("OffTime", info.OffTime);
  field("MetaCycleOn", info.MetaCycleOn);
  field("MetaCycleOff", info.MetaCycleOff);
  return s + "}";
}

// The fields the caller set: only the non-zero ones.
std::string DisplayMode(const DEVMODEW* mode) {
  if (!mode) return "NULL";
  // dmSize is written even when zero, so each field after it can begin with a comma.
  std::string s = "{dmSize=" + std::to_string(mode->dmSize);
  if (mode->dmFields) s += ", dmFields=" + Hex(mode->dmFields);
  if (mode->dmDisplayOrientation) s += ", dmDisplayOrientation=" + Hex(mode->dmDisplayOrientation);
  return s + "}";
}

}  // namespace

std::string Hex(uint64_t value) {
  // "0x", at most 16 digits and the terminator take 19 bytes, so any 64-bit value fits.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)value);
  return buf;
}

std::string QuoteUtf8(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be negative and fall
  // under the c < 0x20 test. As it is, they pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

std::string Quote(const std::u16string& text) { return QuoteUtf8(text::Narrow(text)); }

std::string Quote(LPCWSTR text) {
  if (!text) return "NULL";
  // On Windows wchar_t and char16_t are distinct types of the same width, so the units are copied
  // one by one.
  std::u16string units;
  for (; *text; ++text) units += (char16_t)*text;
  return Quote(units);
}

std::string Bytes(const void* data, size_t size) {
  std::string out;
  const unsigned char* b = (const unsigned char*)data;
  for (size_t i = 0; i < size; i++) {
    // Two hex digits and the terminator take three bytes.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

std::string Result(DWORD error) { return error ? " = " + std::to_string(error) : std::string(); }

std::string KeybdEventLine(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra) {
  return "keybd_event(" + std::to_string(vk) + ", " + std::to_string(scan) + ", " + Hex(flags) + ", " +
         std::to_string(extra) + ")";
}

std::string PostKeybdMessageLine(const std::string& window, UINT vk, DWORD keyState, UINT count,
                             const UINT* shiftStates, const UINT* characters, bool ok) {
  // The one count covers both buffers; shift states are flag words and print in hex, characters in
  // decimal.
  return "PostKeybdMessage(" + window + ", " + std::to_string(vk) + ", " + Hex(keyState) + ", " +
         std::to_string(count) + ", " + List(shiftStates, count, true) + ", " + List(characters, count, false) +
         ")" + (ok ? "" : " = 0");
}

std::string SetSystemPowerStateLine(LPCWSTR name, DWORD flags, DWORD options, DWORD error) {
  return "SetSystemPowerState(" + Quote(name) + ", " + Hex(flags) + ", " + Hex(options) + ")" + Result(error);
}

// A device named by POWER_NAME is quoted; any other identifier is its value.
std::string SetDevicePowerLine(PVOID device, DWORD flags, int state, DWORD error) {
  // POWER_NAME decides whether the pointer is read as a string. Without the flag it is only
  // printed as a number, never followed, so null gives 0x0 there but NULL with the flag.
  std::string name = flags & POWER_NAME ? Quote(static_cast<LPCWSTR>(device)) : Hex(reinterpret_cast<uintptr_t>(device));
  return "SetDevicePower(" + name + ", " + std::to_string(flags) + ", " + std::to_string(state) + ")" + Result(error);
}

std::string ChangeDisplaySettingsExLine(LPCWSTR device, const DEVMODEW* mode, const std::string& window,
                                    DWORD flags, LPVOID lParam, LONG result) {
  // The result is written even when it is 0, unlike the error suffix of the power lines.
  return "ChangeDisplaySettingsEx(" + Quote(device) + ", " + DisplayMode(mode) + ", " + window + ", " + Hex(flags) +
         ", " + Pointer(lParam) + ") = " + std::to_string(result);
}

std::string NLedSetDeviceLine(UINT id, const NLED_SETTINGS_INFO& info, bool ok) {
  return "NLedSetDevice(" + std::to_string(id) + ", " + LedSettings(info) + ")" + (ok ? "" : " = 0");
}

}  // namespace trace
