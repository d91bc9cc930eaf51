// cesim's .reg reader: every accepted syntax, the encodings, the error for
// each malformed line (file and line, nothing applied), edits, notifications
// and export. What the import produced is read back with platform calls.
#include <cesim/registry.h>

#include "platform/platform.h"
#include "support/device_fixture.h"
#include <text/utf8.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<BYTE>;

struct Data {
  DWORD type;
  Bytes bytes;
  bool operator==(const Data& o) const { return type == o.type && bytes == o.bytes; }
};

std::ostream& operator<<(std::ostream& out, const Data& d) {
  out << "type " << d.type << ":";
  for (BYTE b : d.bytes) out << " " << (int)b;
  return out;
}

const Data kAbsent{0xFFFFFFFF, {}};

Data Read(HKEY root, const WCHAR* path, const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS) return kAbsent;
  Data d{0, Bytes(4096)};
  DWORD size = (DWORD)d.bytes.size();
  LONG r = RegQueryValueExW(key, name, nullptr, &d.type, d.bytes.data(), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return kAbsent;
  d.bytes.resize(size);
  return d;
}

bool KeyExists(HKEY root, const WCHAR* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

Bytes Utf16(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back((BYTE)(c & 0xFF));
    out.push_back((BYTE)(c >> 8));
  }
  return out;
}

Data Sz(const std::u16string& text) { return {REG_SZ, Utf16(text + u'\0')}; }
Data Dword(DWORD v) { return {REG_DWORD, {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}}; }

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

class RegImportTest : public DeviceTest {
 protected:
  // Imports `text`, expecting success.
  void Import(const std::string& text) {
    std::string error;
    EXPECT_TRUE(cesim::reg::ImportText(text, "test.reg", &error)) << error;
  }
};

TEST_F(RegImportTest, ReadsEverySyntaxOfAVersion5File) {
  HKEY old = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Old\\Deep"), 0, nullptr, 0, 0, nullptr, &old, nullptr);
  RegCloseKey(old);
  Import(WithCrLf(R"(Windows Registry Editor Version 5.00

; a comment, then a blank line

[HKEY_LOCAL_MACHINE\Software\Import]
"Text"="a \\ b \" c"
@="default"
"Number"=dword:0000001f
"Max"=dword:FFFFFFFF
  "Spaced" = "ok"   ; blanks around = and a trailing comment
"Bin"=hex:01,ab,\
  FF
"Expand"=hex(2):25,00,41,00,25,00,00,00
"Multi"=hex(7):61,00,00,00,\
    62,00,00,00,\
    00,00
"Qword"=hex(b):01,02,03,04,05,06,07,08
"Empty"=hex:
"Gone"="soon"
"Gone"=-

[hklm\Software\Import\Sub]
[HKCU\Software\Import]
"User"=dword:1
[-HKEY_LOCAL_MACHINE\Software\Old]
)"));
  const WCHAR* key = TEXT("Software\\Import");
  EXPECT_EQ(Sz(u"a \\ b \" c"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Text")));
  EXPECT_EQ(Sz(u"default"), Read(HKEY_LOCAL_MACHINE, key, nullptr));
  EXPECT_EQ(Dword(31), Read(HKEY_LOCAL_MACHINE, key, TEXT("Number")));
  EXPECT_EQ(Dword(0xFFFFFFFF), Read(HKEY_LOCAL_MACHINE, key, TEXT("Max")));
  EXPECT_EQ(Sz(u"ok"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Spaced")));
  EXPECT_EQ((Data{REG_BINARY, {0x01, 0xAB, 0xFF}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Bin")));
  EXPECT_EQ((Data{REG_EXPAND_SZ, Utf16(u"%A%\0"s)}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Expand")));
  EXPECT_EQ((Data{REG_MULTI_SZ, Utf16(u"a\0b\0\0"s)}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Multi")));
  EXPECT_EQ((Data{11, {1, 2, 3, 4, 5, 6, 7, 8}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Qword")));
  EXPECT_EQ((Data{REG_BINARY, {}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Empty")));
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, key, TEXT("Gone")));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\Import\\Sub")));
  EXPECT_EQ(Dword(1), Read(HKEY_CURRENT_USER, key, TEXT("User")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\Old")));
}

TEST_F(RegImportTest, Regedit4WidensTheEightBitStringsOfHex2AndHex7) {
  Import("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Four]\n"
         "\"Expand\"=hex(2):25,41,00\n\"Multi\"=hex(7):61,00,62,00,00\n\"Bin\"=hex:61,00\n");
  const WCHAR* key = TEXT("Software\\Four");
  EXPECT_EQ((Data{REG_EXPAND_SZ, Utf16(u"%A\0"s)}), Read(HKEY_CURRENT_USER, key, TEXT("Expand")));
  EXPECT_EQ((Data{REG_MULTI_SZ, Utf16(u"a\0b\0\0"s)}), Read(HKEY_CURRENT_USER, key, TEXT("Multi")));
  EXPECT_EQ((Data{REG_BINARY, {0x61, 0x00}}), Read(HKEY_CURRENT_USER, key, TEXT("Bin")));
}

TEST_F(RegImportTest, ReadsUtf8AndUtf16FilesWithEitherLineEnd) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Grüße]\n\"Wert\"=\"€ über 𝄞\"\n";
  const std::string utf8 = text::Narrow(text);
  Bytes utf16 = Utf16(text);
  Bytes utf16CrLf = Utf16(text::Widen(WithCrLf(utf8)));
  struct Encoding {
    const char* name;
    std::string bytes;
  };
  const Encoding encodings[] = {
      {"UTF-8, LF", utf8},
      {"UTF-8 with BOM, CRLF", "\xEF\xBB\xBF" + WithCrLf(utf8)},
      {"UTF-16LE, LF", "\xFF\xFE" + std::string(utf16.begin(), utf16.end())},
      {"UTF-16LE, CRLF", "\xFF\xFE" + std::string(utf16CrLf.begin(), utf16CrLf.end())},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    Import(e.bytes);
    EXPECT_EQ(Sz(u"€ über 𝄞"), Read(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\GRüßE"), TEXT("wert")));
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\Grüße"));
  }

  // The same from a file.
  std::string path = ::testing::TempDir() + "cesim_reg_import_utf16.reg";
  std::ofstream(path, std::ios::binary) << encodings[3].bytes;
  std::string error;
  EXPECT_TRUE(cesim::reg::ImportFile(path, &error)) << error;
  std::remove(path.c_str());
  EXPECT_EQ(Sz(u"€ über 𝄞"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\Grüße"), TEXT("Wert")));
  EXPECT_FALSE(cesim::reg::ImportFile(path, &error));
  EXPECT_EQ(path + ": cannot be read", error);
}

TEST_F(RegImportTest, AMalformedLineNamesFileAndLineAndNothingOfTheFileIsApplied) {
  // Lines 1 to 3 are good; the bad line is line 4 unless the case says otherwise.
  const std::string good =
      "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software\\Bad]\n\"ok\"=dword:1\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string k256(256, 'k');
  const Case cases[] = {
      {"[HKEY_LOCAL_MACHINE\\Software\\Bad]\n",
       "bad.reg:1: missing header: expected REGEDIT4 or Windows Registry Editor Version 5.00"},
      {"Windows Registry Editor Version 5.00\n\"ok\"=dword:1\n",
       "bad.reg:2: a value line before any [KEY] line"},
      {good + "[HKEY_LOCAL_MACHINE\\Software\\Bad\n", "bad.reg:4: key line without a closing ]"},
      {good + "[HKEY_NOWHERE\\X]\n",
       "bad.reg:4: unknown root key \"HKEY_NOWHERE\" (expected HKEY_LOCAL_MACHINE, HKLM, "
       "HKEY_CURRENT_USER or HKCU)"},
      {good + "[HKLM\\\\X]\n", "bad.reg:4: empty key name in the path"},
      {good + "[HKLM\\" + k256 + "]\n", "bad.reg:4: key name longer than 255 characters"},
      {good + "[-HKLM]\n", "bad.reg:4: a root key cannot be deleted"},
      {good + "[-HKLM\\Software\\Other]\n\"v\"=dword:1\n",
       "bad.reg:5: a value line under a deleted key [-KEY]"},
      {good + "\"v\"=\"open\n", "bad.reg:4: missing closing quote"},
      {good + "\"v\"=\"a\\nb\"\n",
       "bad.reg:4: unknown escape in a string (only \\\\ and \\\" are allowed)"},
      {good + "\"v\" \"x\"\n", "bad.reg:4: expected = after the value name"},
      {good + "\"v\"=dword:123456789\n", "bad.reg:4: dword: needs 1 to 8 hex digits"},
      {good + "\"v\"=dword:\n", "bad.reg:4: dword: needs 1 to 8 hex digits"},
      {good + "\"v\"=dword:1x\n", "bad.reg:4: unexpected text after the value"},
      {good + "\"v\"=\"x\" y\n", "bad.reg:4: unexpected text after the value"},
      {good + "\"v\"=hex:123\n", "bad.reg:4: bad hex byte"},
      {good + "\"v\"=hex:" + std::string(40, 'f') + "\n", "bad.reg:4: bad hex byte"},
      {good + "\"v\"=hex:01 02\n", "bad.reg:4: expected ',' between hex bytes"},
      {good + "\"v\"=hex:01,\n", "bad.reg:4: expected a hex byte after ','"},
      {good + "\"v\"=hex:01,\\\n  02,\\\n  0g\n", "bad.reg:6: expected ',' between hex bytes"},
      {good + "\"v\"=hex:01,\\\n", "bad.reg:4: continuation line missing at the end of the file"},
      {good + "\"v\"=hex(zz):01\n", "bad.reg:4: bad type in hex(...):"},
      {good + "\"v\"=text\n",
       "bad.reg:4: unknown value data: expected \"text\", dword:, hex:, hex(N): or -"},
      {good + "garbage\n",
       "bad.reg:4: unexpected line: expected [KEY], \"name\"=..., @=..., a ; comment or a blank line"},
      {good + "REGEDIT4\n", "bad.reg:4: a second header"},
      {good + "\"v\"=\"\xC3\"\n", "bad.reg:4: invalid UTF-8"},
      {"\xFF\xFE" "A", "bad.reg:1: odd number of bytes in a UTF-16 file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    HANDLE notify = CeFindFirstRegChange(HKEY_LOCAL_MACHINE, TRUE, REG_NOTIFY_CHANGE_NAME);
    std::string error;
    EXPECT_FALSE(cesim::reg::ImportText(c.text, "bad.reg", &error));
    EXPECT_EQ(c.error, error);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software")));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(notify, 0));
    CeFindCloseRegChange(notify);
  }
}

TEST_F(RegImportTest, AnImportSignalsNotificationsLikeThePlatformCalls) {
  Import("REGEDIT4\n[HKLM\\System\\State]\n");
  HKEY state = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("System\\State"), 0, 0, &state));
  HANDLE values = CeFindFirstRegChange(state, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
  HANDLE names = CeFindFirstRegChange(HKEY_LOCAL_MACHINE, TRUE, REG_NOTIFY_CHANGE_NAME);
  Import("REGEDIT4\n[HKLM\\System\\State]\n\"Lock\"=dword:1\n");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(values, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(names, 0));  // the key existed
  Import("REGEDIT4\n[-HKLM\\System]\n");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(names, 0));
  CeFindCloseRegChange(values);
  CeFindCloseRegChange(names);
  RegCloseKey(state);
  EXPECT_TRUE(cesim::TraceTexts().empty());  // an import is not a call of the module
}

TEST_F(RegImportTest, AnEditIsAKeyLineWithAtMostOneValueLine) {
  std::string error;
  EXPECT_TRUE(cesim::reg::ApplyEdit("[HKLM\\System\\State]", "\"Lock\"=dword:00000002", &error)) << error;
  EXPECT_EQ(Dword(2), Read(HKEY_LOCAL_MACHINE, TEXT("System\\State"), TEXT("Lock")));
  EXPECT_TRUE(cesim::reg::ApplyEdit("[HKLM\\System\\State]", "\"Lock\"=-", &error)) << error;
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, TEXT("System\\State"), TEXT("Lock")));
  EXPECT_TRUE(cesim::reg::ApplyEdit("[HKCU\\New]", "", &error)) << error;
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, TEXT("New")));
  EXPECT_TRUE(cesim::reg::ApplyEdit("[-HKCU\\New]", "", &error)) << error;
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, TEXT("New")));

  struct Case {
    const char* keyLine;
    const char* valueLine;
    const char* error;
  };
  const Case cases[] = {
      {"\"Lock\"=dword:1", "", "expected a key line [KEY] or [-KEY]"},
      {"[HKLM\\System\\State]", "[HKLM\\Other]", "expected a value line \"name\"=... or @=..."},
      {"[HKLM\\System\\State]", "\"Lock\"=dword:", "dword: needs 1 to 8 hex digits"},
      {"[-HKLM\\System\\State]", "\"Lock\"=dword:1", "a value line under a deleted key [-KEY]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_FALSE(cesim::reg::ApplyEdit(c.keyLine, c.valueLine, &error));
    EXPECT_EQ(c.error, error);
  }
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("System\\State")));
}

TEST_F(RegImportTest, ExportWritesASubtreeThatImportsBackTheSame) {
  Import(R"(Windows Registry Editor Version 5.00
[HKLM\Software\Exp]
"Text"="a\\b\"c ü"
@="d"
"N"=dword:2A
"Lines"=hex(1):61,00,0a,00,00,00
"M"=hex(7):61,00,00,00,00,00
[HKLM\Software\Exp\Sub]
"x"=dword:1
[HKLM\Software\Exp\a]
)");
  const std::string expected = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Exp]
"Text"="a\\b\"c ü"
@="d"
"N"=dword:0000002a
"Lines"=hex(1):61,00,0a,00,00,00
"M"=hex(7):61,00,00,00,00,00

[HKEY_LOCAL_MACHINE\Software\Exp\a]

[HKEY_LOCAL_MACHINE\Software\Exp\Sub]
"x"=dword:00000001
)";
  std::string text = cesim::reg::Export(HKEY_LOCAL_MACHINE, u"software\\exp");
  EXPECT_EQ(expected, text);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software"));
  Import(text);
  EXPECT_EQ(expected, cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Exp"));
  EXPECT_EQ("", cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Missing"));
}

// UTF-8 cannot carry a surrogate out of its pair: such a string is written
// as its bytes, and still imports back the same.
TEST_F(RegImportTest, ExportWritesAStringWithALoneSurrogateAsBytes) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Exp"), 0, nullptr, 0, 0,
                                           nullptr, &key, nullptr));
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  RegSetValueExW(key, TEXT("Lone"), 0, REG_SZ, (const BYTE*)lone, sizeof lone);
  RegCloseKey(key);
  std::string text = cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Exp");
  EXPECT_NE(std::string::npos, text.find("\"Lone\"=hex(1):61,00,00,d8,62,00,00,00")) << text;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software"));
  Import(text);
  EXPECT_EQ((Data{REG_SZ, Bytes((const BYTE*)lone, (const BYTE*)lone + sizeof lone)}),
            Read(HKEY_LOCAL_MACHINE, TEXT("Software\\Exp"), TEXT("Lone")));
}

}  // namespace
