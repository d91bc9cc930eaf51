// cesim's .reg reader: every accepted syntax as Windows' import reads it
// (the expectations were measured with Wine's reg import), the encodings, the
// error for each line Windows would skip (file and line, nothing applied),
// what Windows applies from such a file, edits, notifications and export.
// What the import produced is read back with platform calls.
#include "cesim/registry.h"

#include "platform/platform.h"
#include "support/device_fixture.h"
#include "support/registry_data.h"
#include "platform/text/utf8.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
// Splits each code unit low byte first, so the result is little-endian whatever the host: €
// (0x20AC) gives AC 20. No terminator is added. A caller that wants one in the data writes it into
// `text`.
Bytes Utf16(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back((BYTE)(c & 0xFF));
    out.push_back((BYTE)(c >> 8));
  }
  return out;
}

// The bytes of a UTF-16LE file with its byte order mark.
std::string Utf16File(const std::u16string& text) {
  // The text's bytes hold zeros (A is 41 00), so the string is built from the vector's range.
  // Built from a C string it would end at the first zero.
  Bytes bytes = Utf16(text);
  return "\xFF\xFE" + std::string(bytes.begin(), bytes.end());
}

// The terminator counts as data: u"x" gives the four bytes 78 00 00 00, and an empty text still
// gives two zero bytes.
Data Sz(const std::u16string& text) { return {REG_SZ, Utf16(text + u'\0')}; }
// Little-endian, as the registry stores a REG_DWORD: 31 gives 1F 00 00 00.
Data Dword(DWORD v) { return {REG_DWORD, {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}}; }

// Expects text with bare \n line ends. Text that already has \r\n would come out with \r\r\n.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

const std::string kHeader = "Windows Registry Editor Version 5.00\n";

class RegImportTest : public DeviceTest {
 protected:
  // Imports `text`, expecting success.
  void Import(const std::string& text) {
    // An EXPECT and not an ASSERT: a failed import prints the reader's error, and the test still
    // goes on to its reads.
    std::string error;
    EXPECT_TRUE(cesim::reg::ImportText(text, "test.reg", &error)) << error;
  }
};

TEST_F(RegImportTest, ReadsEverySyntaxOfAFile) {
  // Gives the [-KEY] line at the end of the text something to delete. The subkey Deep makes it a
  // whole tree that has to go and not just an empty key.
  HKEY old = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Old\\Deep"), 0, nullptr, 0, 0, nullptr, &old, nullptr);
  RegCloseKey(old);
  // In the raw string a \n or \" is two characters, just as in a file, so the reader does the
  // unescaping and not the C++ compiler. The line ends become CRLF before the import.
  Import(WithCrLf(R"(Windows Registry Editor Version 5.00

; a comment, then a blank line
  # a comment too
[HKEY_LOCAL_MACHINE\Software\Import]
"Text"="a \\ b \" c"
"Lines"="a\nb\rc"
"Path"="\Windows\x"
@="default"
"Number"=dword:0000001f
"Max"=dword:FFFFFFFF
"Blanks"=dword: 	2
"Zero"=dword: ; no digits before a comment is 0
  "Spaced" = "ok"   ; blanks around = and a trailing comment
"Bin"=hex:01,ab,\ ; a comment after the backslash
; a comment line between continued lines

  FF,
"Qword"=hex(b):01,02,03,04,05,06,07,08
"Empty"=hex:
"Gone"="soon"
"Gone"=-

[hklm\Software\Import\\Sub\] ; text after the closing bracket is ignored
""="the default value too"
[HKCU\Software\Import]
"User"=dword:1
[-HKEY_LOCAL_MACHINE\Software\Old]
)"));
  const WCHAR* key = TEXT("Software\\Import");
  EXPECT_EQ(Sz(u"a \\ b \" c"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Text")));
  EXPECT_EQ(Sz(u"a\nb\rc"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Lines")));
  // The backslash of an unknown escape goes and its letter stays: \W gives W and \x gives x.
  EXPECT_EQ(Sz(u"Windowsx"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Path")));  // Windows warns, and drops them
  EXPECT_EQ(Sz(u"default"), Read(HKEY_LOCAL_MACHINE, key, nullptr));
  EXPECT_EQ(Dword(31), Read(HKEY_LOCAL_MACHINE, key, TEXT("Number")));
  EXPECT_EQ(Dword(0xFFFFFFFF), Read(HKEY_LOCAL_MACHINE, key, TEXT("Max")));
  EXPECT_EQ(Dword(2), Read(HKEY_LOCAL_MACHINE, key, TEXT("Blanks")));
  // Blanks and a comment after the colon read as 0. With nothing at all after the colon, dword: is
  // an error, as the table of bad lines below shows.
  EXPECT_EQ(Dword(0), Read(HKEY_LOCAL_MACHINE, key, TEXT("Zero")));
  EXPECT_EQ(Sz(u"ok"), Read(HKEY_LOCAL_MACHINE, key, TEXT("Spaced")));
  // 01 and AB come from the first line and FF from the one after the comment and the blank line.
  // The comma after FF has no backslash behind it, so the value ends there.
  EXPECT_EQ((Data{REG_BINARY, {0x01, 0xAB, 0xFF}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Bin")));
  // The type in hex(N) is itself hexadecimal: b is 11, which is REG_QWORD.
  EXPECT_EQ((Data{11, {1, 2, 3, 4, 5, 6, 7, 8}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Qword")));
  // A value without bytes exists with size 0, which differs from kAbsent, the result for a value
  // that is not there.
  EXPECT_EQ((Data{REG_BINARY, {}}), Read(HKEY_LOCAL_MACHINE, key, TEXT("Empty")));
  // Lines take effect in file order: the value is set by one line and deleted by the next.
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, key, TEXT("Gone")));
  // The key line wrote hklm in lower case, a doubled backslash inside the path and one at its end;
  // all of it comes down to Software\Import\Sub. An empty quoted name is the default value, like
  // @.
  EXPECT_EQ(Sz(u"the default value too"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\Import\\Sub"), TEXT("")));
  EXPECT_EQ(Dword(1), Read(HKEY_CURRENT_USER, key, TEXT("User")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\Old")));
}

// One value line (with the lines it continues on) after a key line, in a
// file of code page 1252 or of UTF-16; the data as Windows stores it.
TEST_F(RegImportTest, ValueDataIsReadAsWindowsReadsIt) {
  struct Case {
    // Chooses the file's encoding. It matters for the string types, whose hex bytes are 8-bit
    // characters in a 1252 file and UTF-16 units in a UTF-16 file.
    bool unicode;
    std::string value;
    Data data;
  };
  // Numbers follow C's strtoul rules: 0x1, +2, -0 and 0ff are 1, 2, 0 and FF, an empty type is 0
  // and -1 wraps to FFFFFFFF. From a 1252 file 61,00,62 widens to a, NUL, b and gains a NUL, eight
  // bytes in all. From a UTF-16 file 41,00,42 loses its half unit 42 and ends as 41 00 00 00,
  // while 41,00,00,00,42 stays as it is, since its last whole unit is a NUL. A bare hex(2): stays
  // empty, but a blank and comment or a continuation after it gives a lone NUL.
  const Case cases[] = {
      {false, "hex:01,02,", {REG_BINARY, {1, 2}}},
      {false, "hex:01,02,\\", {REG_BINARY, {1, 2}}},  // the end of the file ends the bytes
      {false, "hex:01,\\\n  02,\\\n\n", {REG_BINARY, {1, 2}}},
      {false, "hex:\\\n  02", {REG_BINARY, {2}}},
      {false, "hex: 01, 02 ;c", {REG_BINARY, {1, 2}}},
      {false, "hex:0x1,+2,-0,0ff,\\\n  0X0a", {REG_BINARY, {1, 2, 0, 0xFF, 0x0A}}},
      {false, "hex:\v01,\xA0" "02", {REG_BINARY, {1, 2}}},
      {false, "hex:;c", {REG_BINARY, {}}},
      {false, "hex():01", {REG_NONE, {1}}},
      {false, "hex( 4):01", {REG_DWORD, {1}}},
      {false, "hex(-1):01", {0xFFFFFFFF, {1}}},
      {false, "dword:\t1", {REG_DWORD, {1, 0, 0, 0}}},
      {false, "dword:  0000000a  ", {REG_DWORD, {10, 0, 0, 0}}},
      {false, "\"x\"  ", Sz(u"x")},
      // Hex strings from a 1252 file: 8-bit characters, NUL-terminated.
      {false, "hex(2):25,41,25", {REG_EXPAND_SZ, Utf16(u"%A%\0"s)}},
      {false, "hex(2):41,00", {REG_EXPAND_SZ, Utf16(u"A\0"s)}},
      {false, "hex(7):61,00,62", {REG_MULTI_SZ, Utf16(u"a\0b\0"s)}},
      {false, "hex(1):80,e4", Sz(u"€ä")},
      {false, "hex(2): ;c", {REG_EXPAND_SZ, {0, 0}}},
      {false, "hex(2):", {REG_EXPAND_SZ, {}}},
      // From a UTF-16 file: UTF-16, a NUL added where the last unit is not one.
      {true, "hex(2):41,00,42,00", {REG_EXPAND_SZ, Utf16(u"AB\0"s)}},
      {true, "hex(7):61,00,00,00", {REG_MULTI_SZ, Utf16(u"a\0"s)}},
      {true, "hex(7):00", {REG_MULTI_SZ, {0, 0}}},
      {true, "hex(1):41,00,42", Sz(u"A")},
      {true, "hex(1):41,00,00,00,42", {REG_SZ, {0x41, 0, 0, 0, 0x42}}},
      {true, "hex(2):\\\n", {REG_EXPAND_SZ, {0, 0}}},
      {true, "hex:41,00", {REG_BINARY, {0x41, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // No line end follows the value, so many rows also check that the end of the file closes a
    // value. The rows share one key and value, and each import overwrites the data of the row
    // before.
    std::string text = kHeader + "[HKEY_CURRENT_USER\\V]\n\"v\"=" + c.value;
    // The \xA0 row is a single 1252 byte and not UTF-8, so it has to go in unwidened. The rows for
    // UTF-16 are plain ASCII.
    Import(c.unicode ? Utf16File(text::Widen(text)) : text);
    EXPECT_EQ(c.data, Read(HKEY_CURRENT_USER, TEXT("V"), TEXT("v")));
  }
}

TEST_F(RegImportTest, ReadsCodePage1252AndUtf16FilesWithEveryLineEnd) {
  struct Encoding {
    const char* name;
    std::string bytes;
    std::u16string value;
  };
  // 𝄞 lies outside the BMP and takes a surrogate pair in UTF-16. Code page 1252 has no byte for
  // it, so the 1252 text below leaves it out and its rows expect the shorter value.
  const std::u16string text = u"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Grüße]\n\"Wert\"=\"€ über 𝄞\"\n";
  // The literals are split after \xDF and \xFC because a hex escape takes every hex digit that
  // follows: unsplit, the e of "e]" and the be of "ber" would join the escape.
  const std::string latin = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Gr\xFC\xDF" "e]\n\"Wert\"=\"\x80 \xFC" "ber\"\n";
  // The same text with a lone CR as its line end.
  std::u16string withCr = text;
  for (auto& c : withCr)
    if (c == u'\n') c = u'\r';
  // The part below that goes through a real file takes encodings[3], the UTF-16 file with CRLF, so
  // a row put in before it changes what that part tests. The last row adds a single byte, half a
  // UTF-16 unit, which must not disturb the value.
  const Encoding encodings[] = {
      {"1252, LF", latin, u"€ über"},
      {"1252, CRLF", WithCrLf(latin), u"€ über"},
      {"UTF-16LE, LF", Utf16File(text), u"€ über 𝄞"},
      {"UTF-16LE, CRLF", Utf16File(text::Widen(WithCrLf(text::Narrow(text)))), u"€ über 𝄞"},
      {"UTF-16LE, CR", Utf16File(withCr), u"€ über 𝄞"},
      {"UTF-16LE, an odd last byte", Utf16File(text) + "\n", u"€ über 𝄞"},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    Import(e.bytes);
    // Key and value are asked for in another case than the file wrote them; just the ASCII letters
    // differ, ü and ß stay as written.
    EXPECT_EQ(Sz(e.value), Read(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\GRüßE"), TEXT("wert")));
    // The next encoding has to create the key itself. If it stayed, the read could pass on data
    // left by the row before.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\Grüße"));
  }

  // UTF-8 without its mark is 1252 to Windows too.
  Import("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\U]\n\"ü\"=\"ü\"\n");
  // ü is the two UTF-8 bytes C3 BC, which code page 1252 shows as Ã and ¼. The value's name is
  // read the same way as its data.
  EXPECT_EQ(Sz(u"Ã¼"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\U"), TEXT("Ã¼")));

  // The same from a file.
  std::string path = ::testing::TempDir() + "cesim_reg_import_utf16.reg";
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // it is read. Binary mode keeps the host from translating the CR and LF bytes.
  std::ofstream(path, std::ios::binary) << encodings[3].bytes;
  std::string error;
  EXPECT_TRUE(cesim::reg::ImportFile(path, &error)) << error;
  // Removed here and not at the end, because the path serves again below as a file that does not
  // exist.
  std::remove(path.c_str());
  EXPECT_EQ(Sz(u"€ über 𝄞"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\Grüße"), TEXT("Wert")));
  EXPECT_FALSE(cesim::reg::ImportFile(path, &error));
  // The message has the path but no line number, since no line was read.
  EXPECT_EQ(path + ": cannot be read", error);
}

TEST_F(RegImportTest, ALineWindowsWouldSkipNamesFileAndLineAndNothingOfTheFileIsApplied) {
  // Lines 1 to 3 are good; the bad line is line 4 unless the case says otherwise.
  const std::string good = kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Bad]\n\"ok\"=dword:1\n";
  const std::string continued = good + "\"v\"=hex:4c,00,20,\\\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // One character over the limit of 255 for a key name.
  const std::string k256(256, 'k');
  const Case cases[] = {
      // Windows imports nothing from these.
      {"[HKEY_LOCAL_MACHINE\\Software\\Bad]\n",
       "bad.reg:1: missing header: expected REGEDIT4 or Windows Registry Editor Version 5.00"},
      {"\n" + good, "bad.reg:1: a blank line before the header: Windows reads the header from the first line only"},
      {"\xEF\xBB\xBF" + good,
       "bad.reg:1: a UTF-8 byte order mark: Windows reads the file as code page 1252 and finds no header "
       "(save it as UTF-16LE or without the mark)"},
      {"REGEDIT4 \n", "bad.reg:1: text after the header: Windows imports nothing from the file"},
      {"REGEDIT\n", "bad.reg:1: the Windows 3.1 format (REGEDIT) is not read"},
      // Windows skips these lines and imports the rest.
      {kHeader + "\"ok\"=dword:1\n", "bad.reg:2: a value line before any [KEY] line"},
      {good + "[HKEY_LOCAL_MACHINE\\Software\\Bad\n", "bad.reg:4: key line without a closing ]"},
      {good + "[ HKEY_LOCAL_MACHINE\\Software\\Bad]\n", "bad.reg:4: a blank after ["},
      {good + "[HKEY_NOWHERE\\X]\n",
       "bad.reg:4: unknown root key \"HKEY_NOWHERE\" (cesim has HKEY_LOCAL_MACHINE, HKLM, "
       "HKEY_CURRENT_USER and HKCU)"},
      {good + "[HKLM\\\\X]\n", "bad.reg:4: a backslash after the root key's backslash"},
      {good + "[HKLM\\" + k256 + "]\n", "bad.reg:4: key name longer than 255 characters"},
      {good + "[-HKLM]\n", "bad.reg:4: a root key cannot be deleted"},
      {good + "[-]\n", "bad.reg:4: expected a key name after [-"},
      {good + "[-HKLM\\Software\\Other]\n\"v\"=dword:1\n", "bad.reg:5: a value line under a deleted key [-KEY]"},
      {good + "\"v\"=\"open\n", "bad.reg:4: missing closing quote"},
      {good + "\"v\"=\"a\\0b\"\n", "bad.reg:4: \\0 in a string"},
      {good + "\"v\" \"x\"\n", "bad.reg:4: expected = after the value name"},
      {good + "\"v\"=dword:123456789\n", "bad.reg:4: dword: needs 1 to 8 hex digits"},
      {good + "\"v\"=dword:\n", "bad.reg:4: dword: needs 1 to 8 hex digits"},
      {good + "\"v\"=dword:1x\n", "bad.reg:4: unexpected text after the value"},
      {good + "\"v\"=DWORD:1\n",
       "bad.reg:4: unknown value data: expected \"text\", dword:, hex:, hex(N): or - in lower case"},
      {good + "\"v\"=\"x\" y\n", "bad.reg:4: unexpected text after the value"},
      {good + "\"v\"=-x\n", "bad.reg:4: unexpected text after =-"},
      {good + "\"v\"=hex:123\n", "bad.reg:4: bad hex byte"},
      {good + "\"v\"=hex:" + std::string(40, 'f') + "\n", "bad.reg:4: bad hex byte"},
      {good + "\"v\"=hex:1,,2\n", "bad.reg:4: bad hex byte"},
      {good + "\"v\"=hex:01 02\n", "bad.reg:4: expected ',' between hex bytes"},
      {good + "\"v\"=hex:01,\\\n  02,\\\n  0g\n", "bad.reg:6: expected ',' between hex bytes"},
      {good + "\"v\"=hex:4c,00,20\\\n  63,00\n", "bad.reg:4: a backslash continues the bytes only after a comma"},
      {good + "\"v\"=hex:01,\\ x\n  02\n", "bad.reg:4: text after the backslash that continues the line"},
      {continued + ",63,00\n", "bad.reg:5: a continued line must begin with a hex byte"},
      {continued + "\\\n  63\n", "bad.reg:5: a continued line must begin with a hex byte"},
      {continued + "\"w\"=dword:1\n", "bad.reg:5: a continued line must begin with a hex byte"},
      {continued + "# c\n  63\n", "bad.reg:5: a # line between continued lines (only ; lines are comments there)"},
      {continued + "  63,  \n", "bad.reg:5: blanks after the last comma of a continued line"},
      {good + "\"v\"=hex(zz):01\n", "bad.reg:4: bad type in hex(...):"},
      {good + "\"v\"=hex(0x2):01\n", "bad.reg:4: bad type in hex(...):"},
      {good + "\"v\"=text\n",
       "bad.reg:4: unknown value data: expected \"text\", dword:, hex:, hex(N): or - in lower case"},
      {good + "garbage\n",
       "bad.reg:4: unexpected line: expected [KEY], \"name\"=..., @=..., a ; or # comment or a blank line"},
      {good + "REGEDIT4\n", "bad.reg:4: a second header"},
      {good + "\"v\"=dword:1 ;\0\n\"w\"=dword:2\n"s, "bad.reg:4: a NUL character: Windows reads nothing after it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Set up before the import so that a key created and then taken back shows too. The KeyExists
    // check below would miss that.
    HANDLE notify = CeFindFirstRegChange(HKEY_LOCAL_MACHINE, TRUE, REG_NOTIFY_CHANGE_NAME);
    std::string error;
    EXPECT_FALSE(cesim::reg::ImportText(c.text, "bad.reg", &error));
    EXPECT_EQ(c.error, error);
    // Checks the parent of the key in the good lines, so even the path above Bad must not have
    // been created. It also shows that no earlier case left anything behind.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software")));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(notify, 0));
    CeFindCloseRegChange(notify);
  }
}

// What Windows applies from a file with lines it skips, as measured: a key
// line it skips leaves the key before it open, a key it cannot open takes the
// values after it, and a value whose continued line it cannot read takes
// that line with it.
TEST_F(RegImportTest, AsWindowsTheLinesItCannotReadAreSkippedAndTheRestApplied) {
  // The numbers at the right are the lines of the file, and the expected list below refers to
  // them. A line added in the middle shifts those after it.
  const std::string text = kHeader +
                           "\"pre\"=dword:1\n"                // 2
                           "[HKLM\\W]\n"                      // 3
                           "junk\n"                           // 4
                           "\"a\"=dword:1\n"                  // 5
                           "[HKLM\\W\\s2] x\n"                // 6
                           "\"c\"=dword:3\n"                  // 7
                           "[ HKLM\\W\\s3]\n"                 // 8
                           "\"d\"=dword:4\n"                  // 9
                           "[HKLM\\W\\s4\n"                   // 10
                           "\"e\"=dword:5\n"                  // 11
                           "\"f\"=hex:01,\\\n"                // 12
                           "  02,\\\n"                        // 13
                           "\"g\"=dword:7\n"                  // 14
                           "\"h\"=dword:8\n"                  // 15
                           "[-HKLM\\W\\gone]\n"               // 16
                           "\"i\"=dword:9\n"                  // 17
                           "[HKEY_CLASSES_ROOT\\X]\n"         // 18
                           "\"j\"=dword:10\n";                // 19
  std::vector<std::string> skipped;
  EXPECT_TRUE(cesim::reg::ImportAsWindows(text, &skipped));
  std::vector<std::string> lines;
  // An entry reads "N: message"; just the number before the colon is compared here.
  for (auto& s : skipped) lines.push_back(s.substr(0, s.find(':')));
  EXPECT_EQ((std::vector<std::string>{"2", "4", "8", "10", "14", "17", "18", "19"}), lines);
  EXPECT_EQ(Dword(1), Read(HKEY_LOCAL_MACHINE, TEXT("W"), TEXT("a")));
  const std::pair<const WCHAR*, DWORD> inS2[] = {{TEXT("c"), 3}, {TEXT("d"), 4}, {TEXT("e"), 5}, {TEXT("h"), 8}};
  for (auto [name, v] : inS2) EXPECT_EQ(Dword(v), Read(HKEY_LOCAL_MACHINE, TEXT("W\\s2"), name));
  for (const WCHAR* gone : {TEXT("f"), TEXT("g")}) EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, TEXT("W\\s2"), gone));
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, TEXT("W"), TEXT("pre")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("W\\s3")));

  // Clears what the lenient import made, so that the last check shows that neither of the two
  // calls below created W.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("W"));
  std::string error;
  EXPECT_FALSE(cesim::reg::ImportText(text, "t.reg", &error));
  // The strict import stops the file at its first bad line, although the lenient one listed eight.
  EXPECT_EQ("t.reg:2: a value line before any [KEY] line", error);
  skipped.clear();
  EXPECT_FALSE(cesim::reg::ImportAsWindows("\n" + text, &skipped));
  EXPECT_EQ(1u, skipped.size());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("W")));
}

// Windows reads every number with the C runtime's wcstoul, whose range error
// stays set once a number overflowed: a type of ffffffff is refused from then on.
TEST_F(RegImportTest, LineRecordsNameTheLineOfEachKeyAndValueAndTheLinesWindowsSkips) {
  std::string text =
      "REGEDIT4\n\n[HKLM\\Software\\A]\n\"Bytes\"=hex:01,\\\n  02\n\"Gone\"=-\njunk\n[-HKCU\\B]\n@=\"x\"\n";
  std::vector<cesim::reg::LineRecord> records;
  std::vector<std::string> skipped;
  ASSERT_TRUE(cesim::reg::ReadLines(text, &records, &skipped));
  std::vector<std::string> seen;
  // Each record becomes "line kind key name size", with the last part of the path as the key. A
  // key line has no name, which leaves two blanks in a row.
  for (auto& r : records)
    seen.push_back(std::to_string(r.line) + " " + std::to_string(r.kind) + " " + text::Narrow(r.path.back()) + " " +
                   text::Narrow(r.name) + " " + std::to_string(r.data.size()));
  EXPECT_EQ(seen, (std::vector<std::string>{"3 0 A  0", "4 2 A Bytes 2", "6 3 A Gone 0", "8 1 B  0"}));
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "7: unexpected line: expected [KEY], \"name\"=..., @=..., a ; or # comment or a blank line",
                         "9: a value line under a deleted key [-KEY]"}));
  EXPECT_FALSE(cesim::reg::ReadLines("no header\n", &records, &skipped));
}

TEST_F(RegImportTest, AsWindowsATypeOfFfffffffIsRefusedOnceANumberOverflowed) {
  std::vector<std::string> skipped;
  EXPECT_TRUE(cesim::reg::ImportAsWindows(kHeader + "[HKCU\\T]\n"
                                                    "\"a\"=hex(ffffffff):01\n"
                                                    "\"b\"=hex:100000000\n"
                                                    "\"c\"=hex(ffffffff):02\n"
                                                    "\"d\"=hex(-1):03\n"
                                                    "\"e\"=hex(fffffffe):04\n",
                                          &skipped));
  EXPECT_EQ((std::vector<std::string>{"4: bad hex byte", "5: bad type in hex(...):", "6: bad type in hex(...):"}),
            skipped);
  EXPECT_EQ((Data{0xFFFFFFFF, {1}}), Read(HKEY_CURRENT_USER, TEXT("T"), TEXT("a")));
  EXPECT_EQ((Data{0xFFFFFFFE, {4}}), Read(HKEY_CURRENT_USER, TEXT("T"), TEXT("e")));
}

TEST_F(RegImportTest, AnImportSignalsNotificationsLikeThePlatformCalls) {
  // Creates the key before the watches are set, so the next import changes a value and no key
  // name.
  Import("REGEDIT4\n[HKLM\\System\\State]\n");
  HKEY state = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("System\\State"), 0, 0, &state));
  // The first watch covers the values of this one key, the second the key names in all of
  // HKEY_LOCAL_MACHINE. That separates a changed value from a created or deleted key.
  HANDLE values = CeFindFirstRegChange(state, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
  HANDLE names = CeFindFirstRegChange(HKEY_LOCAL_MACHINE, TRUE, REG_NOTIFY_CHANGE_NAME);
  Import("REGEDIT4\n[HKLM\\System\\State]\n\"Lock\"=dword:1\n");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(values, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(names, 0));  // the key existed
  // Deletes the parent of the watched key, a change of names that the second watch sees through
  // its subtree flag.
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
  // The name arrives as UTF-8, unlike the names in a file without a mark. The bytes 41,00 do not
  // show which reading applies to the data: as 8-bit characters they are A and NUL, as UTF-16 they
  // are A with a NUL added, and both give 41 00 00 00.
  EXPECT_TRUE(cesim::reg::ApplyEdit("[HKCU\\New]", "\"Grüße\"=hex(2):41,00", &error)) << error;
  EXPECT_EQ((Data{REG_EXPAND_SZ, Utf16(u"A\0"s)}), Read(HKEY_CURRENT_USER, TEXT("New"), TEXT("Grüße")));
  // An empty value line means that the edit is the key line alone.
  EXPECT_TRUE(cesim::reg::ApplyEdit("[-HKCU\\New]", "", &error)) << error;
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, TEXT("New")));

  struct Case {
    const char* keyLine;
    const char* valueLine;
    const char* error;
  };
  // The messages are those of a file import without the file name and line number.
  const Case cases[] = {
      {"\"Lock\"=dword:1", "", "expected a key line [KEY] or [-KEY]"},
      {"[HKLM\\System\\State]", "[HKLM\\Other]", "expected a value line \"name\"=... or @=..."},
      {"[HKLM\\System\\State]", "\"Lock\"=dword:", "dword: needs 1 to 8 hex digits"},
      {"[HKLM\\System\\State", "", "key line without a closing ]"},
      {"[-HKLM\\System\\State]", "\"Lock\"=dword:1", "a value line under a deleted key [-KEY]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_FALSE(cesim::reg::ApplyEdit(c.keyLine, c.valueLine, &error));
    EXPECT_EQ(c.error, error);
  }
  // One of the refused edits had a good [-KEY] line for this very key. The key is still there, so
  // an edit with a bad value line leaves its key line unapplied too.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("System\\State")));
}

TEST_F(RegImportTest, ExportWritesASubtreeThatImportsBackTheSame) {
  Import(Utf16File(uR"(Windows Registry Editor Version 5.00
[HKLM\Software\Exp]
"Text"="a\\b\"c ü"
@="d"
"N"=dword:2A
"Two\nlines"="x\ry"
"Lines"=hex(1):61,00,0a,00,01,00,00,00
"M"=hex(7):61,00,00,00,00,00
[HKLM\Software\Exp\Sub]
"x"=dword:1
[HKLM\Software\Exp\a]
)"));
  // Export writes one fixed spelling: HKLM becomes the long root name, and 2A becomes eight
  // lower-case digits. Values stay in the order they were set. Subkey a comes before Sub, which is
  // neither the order of creation nor that of the character codes (S is 53, a is 61). CR, LF,
  // quotes and backslashes are escaped in quoted text, but Lines also holds U+0001 and is written
  // as bytes.
  const std::string expected = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Exp]
"Text"="a\\b\"c ü"
@="d"
"N"=dword:0000002a
"Two\nlines"="x\ry"
"Lines"=hex(1):61,00,0a,00,01,00,00,00
"M"=hex(7):61,00,00,00,00,00

[HKEY_LOCAL_MACHINE\Software\Exp\a]

[HKEY_LOCAL_MACHINE\Software\Exp\Sub]
"x"=dword:00000001
)";
  // Asked for in lower case; the output has the names as they are stored.
  EXPECT_EQ(expected, cesim::reg::Export(HKEY_LOCAL_MACHINE, u"software\\exp"));
  std::string file = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"software\\exp");
  // The file form is the same text with CRLF line ends in UTF-16 with its mark.
  EXPECT_EQ(Utf16File(text::Widen(WithCrLf(expected))), file);
  // Removes the whole tree so that the import has to rebuild it from the file alone.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software"));
  Import(file);
  EXPECT_EQ(expected, cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Exp"));
  // A missing key gives an empty string and not a file with just the header.
  EXPECT_EQ("", cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Missing"));
  EXPECT_EQ("", cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"Software\\Missing"));
}

// UTF-8 cannot carry a surrogate out of its pair: Export writes such a
// string as its bytes. ExportFile carries it, in a name too.
TEST_F(RegImportTest, ExportFileCarriesASurrogateOutOfItsPair) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Exp"), 0, nullptr, 0, 0,
                                           nullptr, &key, nullptr));
  // D800 opens a surrogate pair and b cannot close it. The final 0 is written out because an array
  // filled from a list gets no terminator, and the array is also passed as a name.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  // The same four units are name and data. sizeof counts all 8 bytes, so the terminator is stored
  // as well.
  RegSetValueExW(key, lone, 0, REG_SZ, (const BYTE*)lone, sizeof lone);
  RegCloseKey(key);
  std::string text = cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\Exp");
  // D800 appears as 00,d8. The search starts at the equals sign and leaves out the name, which
  // this UTF-8 form cannot carry.
  EXPECT_NE(std::string::npos, text.find("=hex(1):61,00,00,d8,62,00,00,00")) << text;
  std::string file = cesim::reg::ExportFile(HKEY_LOCAL_MACHINE, u"Software\\Exp");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software"));
  Import(file);
  // Reads under the unpaired name itself, so the check fails if either the name or the data was
  // changed on the way through the file.
  EXPECT_EQ((Data{REG_SZ, Bytes((const BYTE*)lone, (const BYTE*)lone + sizeof lone)}),
            Read(HKEY_LOCAL_MACHINE, TEXT("Software\\Exp"), lone));
}

}  // namespace
