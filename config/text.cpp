// Small text operations shared by the loader and the actions.
#include "config/text.h"

// An empty `find` replaces nothing.
bool ReplaceFirst(WString& text, const WString& find, const WString& replacement) {
  if (find.empty()) return false;
  size_t at = text.find(find);
  if (at == WString::npos) return false;
  text.replace(at, find.size(), replacement);
  return true;
}
