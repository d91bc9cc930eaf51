// The wide-string routines the module uses behave on Windows as on Windows
// CE (the Microsoft C runtime's wcslen, wcscmp, _wcsicmp, wcstol, ...), all
// but one: mingw-w64's swprintf follows C99, where %s in a wide format is a
// narrow string.
#define CE_CALLS_IMPLEMENTATION
#include "platform/win32/ce_calls.h"

#include <cstdarg>

// Windows CE's swprintf takes %s as a wide string, as the Microsoft
// runtime's _vsnwprintf does. Output that does not fit in `count` units is
// cut, terminated, and answered with -1.
int MappedSwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  if (count == 0) return -1;
  va_list arguments;
  va_start(arguments, format);
  int written = _vsnwprintf(buffer, count, format, arguments);
  va_end(arguments);
  if (written >= 0 && (size_t)written < count) return written;
  buffer[count - 1] = 0;
  return -1;
}
