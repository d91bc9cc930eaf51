/*
 * Spells keys and texts as TOML, taking the plainest form that can hold each one; Basic is the
 * fallback that escapes what a bare key or a literal string cannot carry.
 */
#include "tools/tapmux-conf/toml_text.h"

#include "platform/text/utf8.h"

#include <cstdio>

namespace conf {
namespace {

// The parameter is unsigned so that bytes from 0x80 up, which make up the longer UTF-8 characters,
// do not compare as negative and pass for controls.
bool Control(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string Basic(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (Control((unsigned char)c)) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", (unsigned char)c);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string TomlKey(const std::string& key) {
  bool bare = !key.empty();
  for (char c : key)
    bare = bare && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
  return bare ? key : Basic(key);
}

std::string TomlString(const std::string& utf8) {
  bool literal = utf8.find('\\') != std::string::npos && utf8.find('\'') == std::string::npos;
  // Any control character, a tab or line feed included, forces the escaped form.
  for (char c : utf8) literal = literal && !Control((unsigned char)c);
  return literal ? "'" + utf8 + "'" : Basic(utf8);
}

bool WholeCharacters(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); i++) {
    char16_t c = text[i];
    if (c >= 0xDC00 && c < 0xE000) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      // A first half needs a second half right after it. 0xD83D 0xDE00 passes, and the step below
      // skips the second half so that it is not taken for a stray one.
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) return false;
      i++;
    }
  }
  return true;
}

std::string TomlText(const std::u16string& text) {
  // Only well-paired text is converted to UTF-8; an A followed by a lone 0xD83D becomes [0x0041,
  // 0xD83D].
  if (WholeCharacters(text)) return TomlString(text::Narrow(text));
  std::string out = "[";
  for (size_t i = 0; i < text.size(); i++) {
    char unit[16];
    std::snprintf(unit, sizeof unit, "%s0x%04X", i ? ", " : "", (unsigned)text[i]);
    out += unit;
  }
  return out + "]";
}

}  // namespace conf
