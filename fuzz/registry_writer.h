// Writing fuzzed registry trees under HKEY_LOCAL_MACHINE with the platform's
// own calls, so names, types and sizes are exactly as given: no .reg syntax
// stands between the fuzzer and the loader.
#pragma once

#include "config/model.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

typedef std::u16string WString;

const WCHAR QuorvaneRoot[] = u"Software\\Quorvane";

// Creates `path` (and the keys on its way); false when the registry refuses.
bool CreateKey(const WString& path);
void SetValue(const WString& path, const WString& name, DWORD type, const std::vector<BYTE>& data);
void SetNumber(const WString& path, const WString& name, DWORD value);
void SetText(const WString& path, const WString& name, const WString& text);
void DeleteTree(const WString& path);
// The number of subkeys of `path`, or -1 when it cannot be opened.
long SubkeyCount(const WString& path);
bool HasSubkey(const WString& path, const WString& name);


// Fuzzed text: a word of `words` most of the time, else up to `maxUnits`
// arbitrary UTF-16 units (NUL excluded, so the whole text reaches the call).
WString PickText(FuzzedDataProvider& in, const std::vector<std::string>& words, size_t maxUnits);
// Fuzzed value data of `type`: for numbers one of the interesting values,
// for strings a text of any length with or without its NUL, else raw bytes.
std::vector<BYTE> PickData(FuzzedDataProvider& in, DWORD type);
DWORD PickType(FuzzedDataProvider& in);
DWORD PickNumber(FuzzedDataProvider& in);

// The value names the loader reads, at every level.
extern const std::vector<std::string> LoaderValueNames;
