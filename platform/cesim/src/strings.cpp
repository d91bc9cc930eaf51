// The platform's wide-string routines for WCHAR (char16_t) strings: the
// C library's set, _wcsicmp/_wcsnicmp with ASCII-only case folding, wcstol
// clamped to the device's 32-bit long, and swprintf/wsprintfW for the
// formats the module uses.
#include "platform/cesim/src/entry.h"

#include "cesim/ce.h"

#include "platform/text/ascii_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <string>

namespace {

// The public routines do their work through helpers in the unnamed namespace, not through one
// another, so CESIM_COUNTED runs once per call. Formatting has two steps: FormatV builds the whole
// text in a string, then Store cuts it to the caller's buffer. wcstol and _wtoi share ToLong,
// which computes in 64 bits so that it can clamp to 32. Strings must be non-null and terminated;
// the exceptions are a %s argument, which may be null, and the source of a counted routine, which
// is read no further than its count.
bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A character that is no digit gives 99, above the largest base (36), so the test "value < base"
// alone ends a number.
int DigitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// ---------------------------------------------------------------- format

struct Conversion {
  bool left = false;
  bool zero = false;
  size_t width = 0;
};

// Left alignment wins over zero fill, and text never gets zeros. Zeros go between the sign and the
// digits: -5 with width 4 gives "-005". A body longer than the width is kept whole.
void Pad(std::u16string& out, const std::u16string& body, const Conversion& conv, bool numeric) {
  size_t fill = conv.width > body.size() ? conv.width - body.size() : 0;
  if (conv.left) {
    out += body;
    out.append(fill, u' ');
  } else if (conv.zero && numeric) {
    size_t sign = !body.empty() && body[0] == u'-' ? 1 : 0;
    out += body.substr(0, sign);
    out.append(fill, u'0');
    out += body.substr(sign);
  } else {
    out.append(fill, u' ');
    out += body;
  }
}

std::u16string Digits(uint32_t v, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string text;
  // The body runs at least once, so that 0 gives "0" and not an empty string.
  do {
    text.insert(text.begin(), (char16_t)digits[v % base]);
    v /= base;
  } while (v);
  return text;
}

// Formats one conversion `c`; false for one this formatter does not know.
bool Convert(std::u16string& out, WCHAR c, const Conversion& conv, va_list& ap) {
  switch (c) {
    case u'd':
    case u'i': {
      int32_t v = va_arg(ap, int32_t);
      // Negated as unsigned, because -INT32_MIN does not fit in int32_t; this way it gives
      // 2147483648.
      uint32_t magnitude = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
      Pad(out, (v < 0 ? u"-" : u"") + Digits(magnitude, 10, false), conv, true);
      return true;
    }
    case u'u':
      Pad(out, Digits(va_arg(ap, uint32_t), 10, false), conv, true);
      return true;
    case u'x':
    case u'X':
      Pad(out, Digits(va_arg(ap, uint32_t), 16, c == u'X'), conv, true);
      return true;
    case u'c':
      Pad(out, std::u16string(1, (char16_t)va_arg(ap, int)), conv, false);
      return true;
    case u's': {
      const WCHAR* s = va_arg(ap, const WCHAR*);
      Pad(out, s ? std::u16string(s) : std::u16string(u"(null)"), conv, false);
      return true;
    }
    default:
      return false;
  }
}

// %d %i %u %x %X %s %c %% with the flags '-' and '0', a width and 'l' (the
// device's long is 32 bits, so it changes nothing). Anything else is copied.
std::u16string FormatV(const WCHAR* format, va_list arguments) {
  va_list ap;
  // A local copy is needed because va_list may be an array type: the parameter is then only a
  // pointer and could not bind to Convert's va_list reference.
  va_copy(ap, arguments);
  std::u16string out;
  for (const WCHAR* p = format; *p; p++) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    const WCHAR* start = p++;
    if (*p == u'%') {
      out += u'%';
      continue;
    }
    Conversion conv;
    // Flags come in any order and may repeat. This loop takes every leading '0', so the width
    // starts at the first other digit: "%08x" is zero fill with width 8.
    for (; *p == u'-' || *p == u'0'; p++) (*p == u'-' ? conv.left : conv.zero) = true;
    for (; *p >= u'0' && *p <= u'9'; p++) conv.width = conv.width * 10 + (*p - u'0');
    if (*p == u'l') p++;
    if (!*p || !Convert(out, *p, conv, ap)) {
      // An unknown conversion is copied from its '%' through the character that was not
      // understood, and consumes no argument: "%5.2f" gives "%5." here, then "2f" as plain text.
      // If the format ends inside a conversion, the loop must stop, or its p++ would step past the
      // terminator.
      out.append(start, p + (*p ? 1 : 0));
      if (!*p) break;
    }
  }
  va_end(ap);
  return out;
}

// Stores `text` into a buffer of `count` units with its terminator, cut to
// fit; returns whether it fitted.
bool Store(WCHAR* buffer, size_t count, const std::u16string& text) {
  if (count == 0) return false;
  // One unit is kept for the terminator: "abcd" with a count of 4 is stored as "abc" and reported
  // as cut.
  size_t n = text.size() < count ? text.size() : count - 1;
  text.copy(buffer, n);
  buffer[n] = u'\0';
  return n == text.size();
}

size_t Length(const WCHAR* s) {
  const WCHAR* p = s;
  while (*p) p++;
  return (size_t)(p - s);
}

// Stops at the first difference, at the common end or after n units; callers without a limit pass
// SIZE_MAX. When n runs out the result is 0 and neither string is read further.
int CompareN(const WCHAR* a, const WCHAR* b, size_t n) {
  for (; n && *a && *a == *b; n--, a++, b++) {
  }
  return n ? (int)*a - (int)*b : 0;
}

int CompareNoCaseN(const WCHAR* a, const WCHAR* b, size_t n) {
  for (; n && *a && text::AsciiLower(*a) == text::AsciiLower(*b); n--, a++, b++) {
  }
  return n ? (int)text::AsciiLower(*a) - (int)text::AsciiLower(*b) : 0;
}

const WCHAR* Find(const WCHAR* s, WCHAR c) {
  for (;; s++) {
    // Tested before the end of the string, so that searching for the null character finds the
    // terminator, as the C library does.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

const WCHAR* FindLast(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; s++) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

// The comparison stops at the terminator of s, so a long search text is not compared past it. An
// empty search text matches at the start, even when s is empty too.
const WCHAR* FindText(const WCHAR* s, const WCHAR* find) {
  size_t n = Length(find);
  for (; *s; s++)
    if (CompareN(s, find, n) == 0) return s;
  return n == 0 ? s : nullptr;
}

long ToLong(const WCHAR* s, WCHAR** end, int base);

}  // namespace

size_t wcslen(const WCHAR* s) {
  CESIM_COUNTED();
  return Length(s);
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  CESIM_COUNTED();
  return CompareN(a, b, SIZE_MAX);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  CESIM_COUNTED();
  return CompareN(a, b, n);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  CESIM_COUNTED();
  return CompareNoCaseN(a, b, SIZE_MAX);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
  CESIM_COUNTED();
  return CompareNoCaseN(a, b, n);
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  CESIM_COUNTED();
  size_t n = Length(src);
  std::copy(src, src + n + 1, dst);
  return dst;
}

// Fills the rest of the n units with nulls, but writes no terminator when src has n or more
// characters.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
  CESIM_COUNTED();
  size_t i = 0;
  for (; i < n && src[i]; i++) dst[i] = src[i];
  for (; i < n; i++) dst[i] = u'\0';
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  CESIM_COUNTED();
  size_t n = Length(src);
  std::copy(src, src + n + 1, dst + Length(dst));
  return dst;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  CESIM_COUNTED();
  return Find(s, c);
}

// The cast only gives back the write access the caller already had, since the result points into
// its own string.
WCHAR* wcschr(WCHAR* s, WCHAR c) {
  CESIM_COUNTED();
  return const_cast<WCHAR*>(Find(s, c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  CESIM_COUNTED();
  return FindLast(s, c);
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) {
  CESIM_COUNTED();
  return const_cast<WCHAR*>(FindLast(s, c));
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  CESIM_COUNTED();
  return FindText(s, find);
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* find) {
  CESIM_COUNTED();
  return const_cast<WCHAR*>(FindText(s, find));
}

long wcstol(const WCHAR* s, WCHAR** end, int base) {
  CESIM_COUNTED();
  return ToLong(s, end, base);
}

int _wtoi(const WCHAR* s) {
  CESIM_COUNTED();
  return (int)ToLong(s, nullptr, 10);
}

namespace {

// Skips spaces, takes a sign, settles the base from the prefix, then reads digits. A successful
// call leaves errno as it was, so a caller testing for ERANGE must clear it first.
long ToLong(const WCHAR* s, WCHAR** end, int base) {
  const WCHAR* p = s;
  // Set first, so that each return without a number reports that nothing was consumed.
  if (end) *end = const_cast<WCHAR*>(s);
  if (base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return 0;
  }
  while (IsSpace(*p)) p++;
  bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') p++;
  bool prefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X');
  bool hexPrefix = prefix && DigitValue(p[2]) < 16;
  // The platform's runtime takes a hex prefix without a digit after it as no
  // number at all (C would take the "0").
  if ((base == 0 || base == 16) && prefix && !hexPrefix) return 0;
  if ((base == 0 || base == 16) && hexPrefix) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // The leading "0" is not skipped, so "0" alone still counts as a digit read; "017" is read in
    // base 8 and gives 15.
    base = *p == u'0' ? 8 : 10;
  }
  // The magnitude is collected without its sign, and the negative side reaches one further:
  // 2147483648 against 2147483647.
  const int64_t limit = negative ? -(int64_t)INT32_MIN : INT32_MAX;
  int64_t value = 0;
  bool any = false, overflow = false;
  for (; DigitValue(*p) < base; p++, any = true) {
    value = value * base + DigitValue(*p);
    if (value > limit) {
      overflow = true;
      // Clamping on every step keeps the 64-bit product from overflowing, while the loop goes on
      // so that *end passes all the digits. "99999999999" is clamped at its tenth digit and again
      // at the eleventh, giving 2147483647.
      value = limit;
    }
  }
  if (!any) return 0;
  if (end) *end = const_cast<WCHAR*>(p);
  if (overflow) errno = ERANGE;
  return (long)(negative ? -value : value);
}

}  // namespace

int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  CESIM_COUNTED();
  va_list ap;
  va_start(ap, format);
  std::u16string text = FormatV(format, ap);
  va_end(ap);
  // Cut text stays in the buffer, terminated, though the result is -1; with a count of 0 nothing
  // is written.
  return Store(buffer, count, text) ? (int)text.size() : -1;
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  CESIM_COUNTED();
  va_list ap;
  va_start(ap, format);
  std::u16string text = FormatV(format, ap);
  va_end(ap);
  // The buffer's size is not passed in, so it must hold the text and its terminator, up to 1024
  // units. Longer text is cut to 1023 characters, and the result counts what was stored.
  Store(buffer, 1024, text);
  return (int)std::min<size_t>(text.size(), 1023);
}
