// WideCharToMultiByte with the device's ANSI code page, Windows-1252.
// Characters outside it become the default character ('?' unless the
// caller gives one); there is no best-fit mapping.
#include "platform/cesim/src/core.h"

#include "cesim/services.h"

namespace cesim {
namespace {

constexpr UINT kWindows1252 = 1252;

// Bytes 0x80..0x9F of Windows-1252; 0 where the code page leaves a byte
// undefined, which then stands for the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte for `c`, or -1 when the code page has none.
int ToAnsi(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] ? kHigh[i] == c : c == 0x80 + i) return 0x80 + i;
  return -1;
}

}  // namespace
}  // namespace cesim

using namespace cesim;

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  (void)dwFlags;  // the composition flags change nothing for this code page
  CESIM_ENTRY(call);
  bool badArguments = !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
                      (cbMultiByte > 0 && !lpMultiByteStr);
  if (call.Fails() || (CodePage != CP_ACP && CodePage != kWindows1252) ||
      badArguments) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  char fallback = lpDefaultChar ? *lpDefaultChar : '?';
  bool usedDefault = false;
  size_t written = 0;
  for (size_t i = 0; i < length; ++i) {
    int b = ToAnsi(lpWideCharStr[i]);
    if (b < 0) usedDefault = true;
    char out = b < 0 ? fallback : static_cast<char>(b);
    if (cbMultiByte > 0 && written < static_cast<size_t>(cbMultiByte)) lpMultiByteStr[written] = out;
    ++written;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault;
  if (cbMultiByte > 0 && written > static_cast<size_t>(cbMultiByte)) {
    core::SetError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(written);
}

// MultiByteToWideChar from the device's ANSI code page: every byte is a
// character (the five undefined ones the C1 controls of the same value).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  (void)dwFlags;
  CESIM_ENTRY(call);
  bool badArguments = !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
                      (cchWideChar > 0 && !lpWideCharStr);
  if (call.Fails() || (CodePage != CP_ACP && CodePage != kWindows1252) || badArguments) {
    core::SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = cbMultiByte == -1 ? std::char_traits<char>::length(lpMultiByteStr) + 1
                                    : static_cast<size_t>(cbMultiByte);
  if (cchWideChar > 0 && length > static_cast<size_t>(cchWideChar)) {
    core::SetError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (size_t i = 0; cchWideChar > 0 && i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(lpMultiByteStr[i]);
    char16_t high = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : 0;
    lpWideCharStr[i] = high ? high : static_cast<char16_t>(b);
  }
  return static_cast<int>(length);
}
