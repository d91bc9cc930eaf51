/*
 * Converts in two passes: the first call measures, the second fills a string of exactly that size.
 * Lengths are passed explicitly, so no terminator is counted.
 */
#include "windows/host/text.h"

#include <windows.h>

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
  std::string out(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], bytes, NULL, NULL);
  return out;
}

std::wstring Widen(const std::string& text) {
  // The API rejects a length of 0, so empty text returns early.
  if (text.empty()) return std::wstring();
  int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0);
  std::wstring out(units, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], units);
  return out;
}
