// cesim's provisioning documents: each element applied as the device's
// configuration manager applies it, in the document's order; integers and
// strings as it stores them, attributes as an XML reader gives them; and
// every other thing a document may hold refused with its line, nothing
// applied. What the import made is read back with platform calls.
#include "cesim/provisioning.h"

#include "platform/platform.h"
#include "support/device_fixture.h"
#include "support/registry_data.h"

#include <string>
#include <vector>

namespace {

// Lays text out as the registry stores REG_SZ: UTF-16 with the low byte first, terminator
// included. "y" becomes 79 00 00 00, and an empty string is two zero bytes, not an empty value.
Data Sz(const std::u16string& text) {
  Data d{REG_SZ, {}};
  for (char16_t c : text + u'\0') {
    d.bytes.push_back((BYTE)c);
    d.bytes.push_back((BYTE)(c >> 8));
  }
  return d;
}

// Low byte first, so 7 is 07 00 00 00 whatever the byte order of the host.
Data Dword(DWORD v) { return {REG_DWORD, {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}}; }

// A document whose Registry characteristic holds `body`, which begins on line 3.
std::string Doc(const std::string& body) {
  // The expected line numbers rest on this layout: two lines come before the body. The body should
  // end with a line break, or the closing tag shares its last line.
  return "<wap-provisioningdoc>\n<characteristic type=\"Registry\">\n" + body +
         "</characteristic>\n</wap-provisioningdoc>\n";
}

// The value goes in unescaped, so tests can pass references, raw line breaks and malformed bytes
// straight to the reader. No line break is added after the element.
std::string Parm(const std::string& name, const std::string& value, const std::string& type) {
  return "<parm name=\"" + name + "\" value=\"" + value + "\" datatype=\"" + type + "\"/>";
}

// The key HKLM\Software\T holding `parms`, alone in a document.
std::string Values(const std::string& parms) {
  return Doc("<characteristic type=\"HKLM\\Software\\T\">\n" + parms + "\n</characteristic>\n");
}

class ProvisioningTest : public DeviceTest {
 protected:
  // A failed ASSERT here leaves only this helper; the test goes on with its own checks. The name
  // "f.xml" is what error messages begin with.
  void Import(const std::string& document) {
    std::string error;
    ASSERT_TRUE(cesim::prov::Import(document, "f.xml", &error)) << error << "\n" << document;
  }
  void ImportReg(const std::string& text) {
    std::string error;
    ASSERT_TRUE(cesim::reg::ImportText(text, "f.reg", &error)) << error;
  }
};

TEST_F(ProvisioningTest, EachElementIsAppliedInTheDocumentsOrder) {
  // Old has a subkey and a value, so removing it below shows that a whole tree goes. Gone and Kept
  // tell a removed value from one the document does not mention.
  ImportReg("REGEDIT4\n[HKLM\\Software\\T\\Old\\Sub]\n\"V\"=dword:1\n[HKLM\\Software\\T]\n\"Gone\"=\"x\"\n\"Kept\"=\"y\"\n");
  // Several rules meet here: New is created on the way to Deep, "gone" removes "Gone" because
  // names ignore case, the later "s" overwrites "S", and removing a key that does not exist is no
  // error.
  Import(Doc("<nocharacteristic type=\"HKLM\\Software\\T\\Old\"/>\n"
             "<characteristic type=\"HKLM\\Software\\T\\New\\Deep\"/>\n"
             "<characteristic type=\"HKLM\\Software\\T\">\n" +
             Parm("N", "7", "integer") + "\n<noparm name=\"gone\"/>\n" + Parm("S", "first", "string") + "\n" +
             Parm("s", "second", "string") +
             "\n</characteristic>\n"
             "<characteristic type=\"HKCU\\Software\\T\">" +
             Parm("U", "1", "integer") +
             "</characteristic>\n"
             "<nocharacteristic type=\"HKLM\\Software\\Absent\"/>\n"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\T\\Old")));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\T\\New\\Deep")));
  EXPECT_EQ(Dword(7), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("N")));
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("Gone")));
  EXPECT_EQ(Sz(u"y"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("Kept")));
  EXPECT_EQ(Sz(u"second"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("S")));  // set again, case aside
  EXPECT_EQ(Dword(1), Read(HKEY_CURRENT_USER, TEXT("Software\\T"), TEXT("U")));
  // The export shows what single reads cannot: "S" keeps the spelling it was first set with, there
  // is no second value "s", and New stands as a key of its own without values.
  EXPECT_EQ(cesim::reg::Export(HKEY_LOCAL_MACHINE, u"Software\\T"),
            "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\T]\n\"Kept\"=\"y\"\n"
            "\"N\"=dword:00000007\n\"S\"=\"second\"\n\n[HKEY_LOCAL_MACHINE\\Software\\T\\New]\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\T\\New\\Deep]\n");
}

TEST_F(ProvisioningTest, AnIntegerIsASigned32BitNumberStoredWithTheSameBits) {
  // Negative numbers are stored in two's complement: -1 becomes 0xFFFFFFFF, and -2147483648, the
  // lowest accepted, becomes 0x80000000. Leading zeros do not make a number octal, and "-0" is
  // plain 0.
  const std::pair<const char*, DWORD> stored[] = {
      {"0", 0}, {"2147483647", 0x7FFFFFFF}, {"-2147483648", 0x80000000}, {"-1", 0xFFFFFFFF}, {"007", 7}, {"-0", 0}};
  for (auto& [text, bits] : stored) {
    SCOPED_TRACE(text);
    Import(Values(Parm("N", text, "integer")));
    EXPECT_EQ(Dword(bits), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("N")));
  }
  // The limits are those of a signed number, so 4294967295 is refused although it would fit a
  // DWORD. 2147483648 and -2147483649 each lie one past an end, and the long row of nines checks
  // that an overflow does not wrap into range.
  for (const char* refused : {"2147483648", "-2147483649", "99999999999999999999999", "+1", "0x10", "", " 1", "1.0",
                              "4294967295", "1e3"}) {
    SCOPED_TRACE(refused);
    std::string error;
    EXPECT_FALSE(cesim::prov::Import(Values(Parm("M", refused, "integer")), "f.xml", &error));
    // rfind with position 0 can match only at the start, so this tests a prefix: file, line and
    // the beginning of the reason, leaving the rest of the wording free.
    EXPECT_EQ(error.rfind("f.xml:4: the integer", 0), 0u) << error;
  }
  // The refused texts use the name M because N already holds a value from the loop above, which
  // would hide a wrong write.
  EXPECT_EQ(kAbsent, Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("M")));
}

// An XML reader replaces references and reads a literal tab or line break
// in an attribute as a space: only a character reference keeps one.
TEST_F(ProvisioningTest, AStringIsTheAttributeAsAnXmlReaderGivesIt) {
  // XML turns CR LF and a lone CR into one line feed before attributes are read, so "cr\r\nlf"
  // holds one space and not two. Characters above U+FFFF must arrive as a surrogate pair: U+1F600,
  // written as four UTF-8 bytes or as a reference, becomes D83D DE00.
  const std::pair<const char*, std::u16string> stored[] = {
      {"a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;", u"a & <b> \"c\" 'd'"},
      {"&#9;&#10;&#13;&#x9;&#xa;&#xD;", u"\t\n\r\t\n\r"},
      {"tab\there", u"tab here"},
      {"line\nfeed", u"line feed"},
      {"cr\r\nlf", u"cr lf"},
      {"cr\ralone", u"cr alone"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 &#xE9;&#8364;&#x1F600;", u"\u00E9\u20AC\U0001F600 \u00E9\u20AC\U0001F600"},
      {"'single' inside", u"'single' inside"},
      {"", u""},
  };
  for (auto& [text, value] : stored) {
    SCOPED_TRACE(text);
    Import(Values(Parm("S", text, "string")));
    EXPECT_EQ(Sz(value), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("S")));
  }
  // Single quotes may enclose a value that holds double quotes, and the attributes may come in
  // another order than Parm writes them.
  Import(Values("<parm datatype='string' value='a \"quoted\" text' name='Q'/>"));
  EXPECT_EQ(Sz(u"a \"quoted\" text"), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("Q")));
}

TEST_F(ProvisioningTest, ADeclarationCommentsAndAByteOrderMarkAreRead) {
  // The encoding name is accepted in lower case, and comments may stand before, inside and after
  // the root element. A single dash within a comment is allowed; the refusals below include the
  // double one.
  Import("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- from tapmux -->\n<wap-provisioningdoc>"
         "<!-- a - dash --><characteristic type=\"Registry\"><characteristic type=\"HKLM\\Software\\T\">" +
         Parm("N", "1", "integer") + "</characteristic></characteristic></wap-provisioningdoc>\n<!-- end -->\n");
  EXPECT_EQ(Dword(1), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("N")));
}

TEST_F(ProvisioningTest, WhatTheConfigurationManagerWouldNotApplyIsRefusedWithItsLineAndNothingIsApplied) {
  // Kept is the witness: it survives the whole table only if none of the documents was applied
  // even in part.
  ImportReg("REGEDIT4\n[HKLM\\Software\\T]\n\"Kept\"=dword:1\n");
  // A valid removal placed ahead of the mistake. A reader that applied elements as it met them
  // would delete T before reaching the error.
  const std::string first = "<nocharacteristic type=\"HKLM\\Software\\T\"/>\n";  // line 3, never applied
  // Likewise valid by itself: it would create U, whose absence is checked at the end.
  const std::string key = "<characteristic type=\"HKLM\\Software\\U\">\n";         // line 4
  struct Case {
    std::string document;
    // The line where the mistake is noticed, which for an unclosed element is the end of the text
    // and not the line that opened it.
    size_t line;
    const char* what;
  };
  const Case cases[] = {
      {Doc(first + key + "<parm name=\"N\" value=\"1\"/>\n</characteristic>\n"), 5, "<parm> needs its datatype"},
      {Doc(first + key + "<parm name=\"N\" datatype=\"string\"/>\n</characteristic>\n"), 5, "<parm> needs its value"},
      {Doc(first + key + Parm("N", "AA", "binary") + "\n</characteristic>\n"), 5, "the datatype \"binary\""},
      {Doc(first + key + "<parm name=\"N\" value=\"1\" datatype=\"integer\" translation=\"filesystem\"/>\n</characteristic>\n"),
       5, "<parm> has no attribute translation"},
      {Doc(first + key + Parm("", "1", "integer") + "\n</characteristic>\n"), 5, "an empty name"},
      {Doc(first + key + "<characteristic type=\"Sub\"/>\n</characteristic>\n"), 5, "<characteristic> inside a key's"},
      {Doc(first + key + "<noparm name=\"N\"><parm/></noparm>\n</characteristic>\n"), 5, "<parm> inside <noparm>"},
      {Doc(first + key + "text\n</characteristic>\n"), 5, "text inside <characteristic>"},
      {Doc(first + Parm("N", "1", "integer") + "\n"), 4, "<parm> inside the Registry characteristic"},
      {Doc(first + "<nocharacteristic type=\"HKLM\"/>\n"), 4, "of a whole root"},
      {Doc(first + "<nocharacteristic type=\"HKLM\\Software\\T\">\n<parm/></nocharacteristic>\n"), 5,
       "inside <nocharacteristic>, which holds nothing"},
      {Doc(first + "<characteristic type=\"HKCR\\Software\\T\"/>\n"), 4, "unknown root \"HKCR\""},
      {Doc(first + "<characteristic type=\"HKEY_LOCAL_MACHINE\\Software\\T\"/>\n"), 4, "unknown root"},
      {Doc(first + "<characteristic type=\"HKLM\\Software\\\\T\"/>\n"), 4, "an empty key name"},
      {Doc(first + "<characteristic type=\"HKLM\\Software\\T\\\"/>\n"), 4, "an empty key name"},
      {Doc(first + "<characteristic/>\n"), 4, "<characteristic> needs its type"},
      {Doc(first + "<characteristic type=\"HKLM\\" + std::string(256, 'k') + "\"/>\n"), 4, "more than 255 characters"},
      {"<wap-provisioningdoc>\n<characteristic type=\"FileOperation\"/>\n</wap-provisioningdoc>\n", 2,
       "the Registry configuration service provider only"},
      {"<wap-provisioningdoc>\n<parm name=\"N\"/>\n</wap-provisioningdoc>\n", 2, "<parm> inside <wap-provisioningdoc>"},
      {"<wap-provisioningdoc version=\"1.0\" lang=\"en\">\n</wap-provisioningdoc>\n", 1, "has no attribute lang"},
      {"<provisioningdoc>\n</provisioningdoc>\n", 1, "a provisioning document is a <wap-provisioningdoc>"},
      {Doc(first + key + "</characteristics>\n</characteristic>\n"), 5, "</characteristics> ends <characteristic> of line 4"},
      {"<wap-provisioningdoc>\n<characteristic type=\"Registry\">\n" + first, 4, "ends inside <characteristic> of line 2"},
      {"<!DOCTYPE wap-provisioningdoc>\n" + Doc(first), 1, "a DOCTYPE"},
      {Doc(first + key + "<![CDATA[x]]>\n</characteristic>\n"), 5, "CDATA"},
      {Doc(first + "<?pi here?>\n"), 4, "a processing instruction"},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + Doc(first), 1, "must be UTF-8"},
      {"<?xml encoding=\"UTF-8\"?>\n" + Doc(first), 1, "needs version=\"1.0\""},
      {std::string("\xFF\xFE<\0w\0", 6), 1, "in UTF-16"},
      {Doc(first + key + Parm("N", "\xC3(", "string") + "\n</characteristic>\n"), 5, "invalid UTF-8"},
      {Doc(first + key + Parm("N", "\xED\xA0\x80", "string") + "\n</characteristic>\n"), 5, "invalid UTF-8"},
      {Doc(first + key + Parm("N", "\xC0\xAF", "string") + "\n</characteristic>\n"), 5, "invalid UTF-8"},
      {Doc(first + key + Parm("N", "&nbsp;", "string") + "\n</characteristic>\n"), 5, "unknown entity &nbsp;"},
      {Doc(first + key + Parm("N", "a & b", "string") + "\n</characteristic>\n"), 5, "write &amp;"},
      {Doc(first + key + Parm("N", "&;", "string") + "\n</characteristic>\n"), 5, "unknown entity &;"},
      {Doc(first + key + Parm("N", "&#;&#x;", "string") + "\n</characteristic>\n"), 5, "unknown entity &#;"},
      {Doc(first + key + Parm("N", "&#1;", "string") + "\n</characteristic>\n"), 5, "&#1; names a character"},
      {Doc(first + key + Parm("N", "&#xFFFE;", "string") + "\n</characteristic>\n"), 5, "names a character"},
      {Doc(first + key + Parm("N", "&#xD800;", "string") + "\n</characteristic>\n"), 5, "names a character"},
      {Doc(first + key + Parm("N", "\x01", "string") + "\n</characteristic>\n"), 5, "U+0001 is not a character"},
      {Doc(first + key + Parm("N", "a<b", "string") + "\n</characteristic>\n"), 5, "write &lt;"},
      {Doc(first + key + "<parm name=\"N\" name=\"M\" value=\"1\" datatype=\"integer\"/>\n</characteristic>\n"), 5,
       "given twice"},
      {Doc(first + key + "<parm name=N value=\"1\" datatype=\"integer\"/>\n</characteristic>\n"), 5, "in quotes"},
      {Doc(first + key + "<parm name=\"N\"value=\"1\" datatype=\"integer\"/>\n</characteristic>\n"), 5,
       "white space goes between"},
      {Doc(first) + "<wap-provisioningdoc/>\n", 6, "more after the document's element"},
      {Doc(first + "<!-- a -- b -->\n"), 4, "\"--\" inside a comment"},
      {"\n\n", 3, "no element"},
      {Doc(first + std::string(20, '<')), 4, "an element's name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    std::string error;
    EXPECT_FALSE(cesim::prov::Import(c.document, "f.xml", &error));
    EXPECT_EQ(error.rfind("f.xml:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
  }
  // Checked once after the loop, since a single document applied in part would leave its mark
  // here.
  EXPECT_EQ(Dword(1), Read(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), TEXT("Kept")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, TEXT("Software\\U")));
}

TEST_F(ProvisioningTest, ElementsNestedPastTheBoundAreRefusedNotRecursedInto) {
  std::string deep;
  // A reader that called itself for each level could run out of stack on 100000 open elements. The
  // bound must also be reported ahead of the unclosed end, which comes much later in the text.
  for (int i = 0; i < 100000; i++) deep += "<a>";
  std::string error;
  EXPECT_FALSE(cesim::prov::Import(deep, "f.xml", &error));
  EXPECT_EQ(error, "f.xml:1: elements nested deeper than 16");
}

TEST_F(ProvisioningTest, RecordsNameTheLineOfEachElement) {
  std::vector<cesim::reg::LineRecord> records;
  size_t line = 0;
  std::string error;
  ASSERT_TRUE(cesim::prov::ReadRecords(
      Doc("<nocharacteristic type=\"HKLM\\Software\\T\"/>\n<characteristic type=\"HKLM\\Software\\T\\K\">\n" +
          Parm("N", "-2", "integer") + "\n<noparm name=\"Old\"/>\n</characteristic>\n"),
      &records, &line, &error))
      << error;
  using R = cesim::reg::LineRecord;
  // Fatal, because the checks below index four records.
  ASSERT_EQ(records.size(), 4u);
  // The root is not part of a path: HKLM\Software\T\K leaves three names. The records for the
  // values carry the path of the key around them.
  const std::vector<std::u16string> key = {u"Software", u"T", u"K"};
  EXPECT_EQ(records[0].kind, R::DeleteKey);
  EXPECT_EQ(records[0].line, 3u);
  EXPECT_EQ(records[0].path, (std::vector<std::u16string>{u"Software", u"T"}));
  EXPECT_EQ(records[1].kind, R::CreateKey);
  EXPECT_EQ(records[1].line, 4u);
  EXPECT_EQ(records[1].path, key);
  EXPECT_EQ(records[2].kind, R::SetValue);
  EXPECT_EQ(records[2].line, 5u);
  EXPECT_EQ(records[2].name, u"N");
  // -2 as a signed 32-bit number is 0xFFFFFFFE, held as the bytes FE FF FF FF.
  EXPECT_EQ(records[2].data, Dword(0xFFFFFFFE).bytes);
  EXPECT_EQ(records[3].kind, R::DeleteValue);
  EXPECT_EQ(records[3].line, 6u);
  EXPECT_EQ(records[3].path, key);
}

TEST_F(ProvisioningTest, AnImportSignalsNotificationsLikeThePlatformCalls) {
  ImportReg("REGEDIT4\n[HKLM\\Software\\T]\n");
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\T"), 0, 0, &key));
  // The two watches separate kinds of change: this one sees values set in T alone, the next sees
  // keys created or removed anywhere below the root.
  HANDLE values = CeFindFirstRegChange(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET);
  HANDLE names = CeFindFirstRegChange(HKEY_LOCAL_MACHINE, TRUE, REG_NOTIFY_CHANGE_NAME);
  // T exists already, so opening it for the new value must not count as creating a key. Only the
  // first watch may fire.
  Import(Values(Parm("N", "1", "integer")));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(values, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(names, 0));  // the key existed
  // Removing Software takes T with it, which is a change of names for the second watch. The handle
  // to T is still open at that point and is closed at the end.
  Import(Doc("<nocharacteristic type=\"HKLM\\Software\"/>\n"));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(names, 0));
  CeFindCloseRegChange(values);
  CeFindCloseRegChange(names);
  RegCloseKey(key);
  EXPECT_TRUE(cesim::TraceTexts().empty());  // an import is not a call of the module
}

// A plain TEST without the device fixture: the check looks at the bytes alone and needs no
// registry.
TEST(ProvisioningFormTest, ADocumentIsToldByItsFirstCharacter) {
  // What decides is the first character after an optional byte order mark and white space, so a
  // "<" on a later line or behind "#" does not count. UTF-16 text counts as a document although
  // Import refuses it, which lets the user be told about the encoding. Empty or blank input is not
  // a document.
  const std::pair<std::string, bool> forms[] = {
      {"<wap-provisioningdoc/>", true},
      {"\xEF\xBB\xBF \r\n\t<?xml version=\"1.0\"?>", true},
      {"<!-- a comment first -->", true},
      {std::string("\xFF\xFE<\0", 4), true},
      {"REGEDIT4\n<not a document>", false},
      {"Windows Registry Editor Version 5.00\n", false},
      {"keys = [\"Up\"]\n", false},
      {"# <a comment>\n", false},
      {"", false},
      {"  \n", false},
  };
  for (auto& [bytes, document] : forms) EXPECT_EQ(cesim::prov::IsDocument(bytes), document) << bytes;
}

}  // namespace
