// The edge cases: where a strict reading of the format and Windows' import
// part, each in a file of its own. In the texts, $H is the version 5 header,
// $CU and $LM the case's own key under HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE. A UTF-16 case is written as UTF-8 here.
#include "tests/reg_differential/cases.h"

#include "platform/cesim/src/core.h"

namespace regdiff {

const char16_t kCasesKey[] = u"Software\\RegDiff";

namespace {

using namespace std::string_literals;

struct Row {
  const char* name;
  bool unicode;
  std::string text;
};

const Row kRows[] = {
    // Continued hex bytes.
    {"comment-after-backslash", false, R"($H
[$CU]
"v"=hex:4c,00,\ ;comment
  20,00
)"},
    {"comments-between-continued-lines", false, R"($H
[$CU]
"a"=hex:01,\
; at the start of the line
  ;indented

  02,\
	;after a tab
  03
)"},
    {"hash-between-continued-lines", false, R"($H
[$CU]
"a"=hex:01,\
# not a comment here
  02
"b"=dword:2
)"},
    {"trailing-comma", false, "$H\n[$CU]\n\"a\"=hex:01,02,\n\"b\"=hex:01,\\\n  02,\n\"c\"=hex:01,  ;c\n"},
    {"backslash-on-the-last-line", false, "$H\n[$CU]\n\"a\"=hex:01,02,\\"},
    {"backslash-before-blank-last-lines", false, "$H\n[$CU]\n\"a\"=hex(7):61,00,\\\n\n;c\n"},
    {"continued-line-begins-with-comma", false, R"($H
[$CU]
"a"=hex:4c,00,20,\
,63,00
"b"=dword:2
)"},
    {"backslash-right-after-a-byte", false, R"($H
[$CU]
"a"=hex:4c,00,20\
,63,00
"b"=hex:4c,00,20\
63,00
"c"=dword:3
)"},
    {"continued-line-only-a-backslash", false, R"($H
[$CU]
"a"=hex:01,\
\
02
"b"=dword:2
)"},
    {"continued-into-a-value-line", false, R"($H
[$CU]
"a"=hex:01,\
  02,\
"b"=dword:2
"c"=dword:3
)"},
    {"continued-line-details", false,
     "$H\n[$CU]\n\"a\"=hex:01,\\\n  02,   \n\"b\"=hex:01,\\\n  02   \n\"c\"=hex:01,\\\n  02 \\\n  03\n"
     "\"d\"=hex:01,\\  \n  02\n\"e\"=hex:01,\\;c\n  02\n\"f\"=hex:01,\\ x\n  02\n\"g\"=hex:\\\n  02\n"
     "\"h\"=hex:01,\\\n 0x2\n\"i\"=hex:01,\\\n  -2\n"},
    // The header.
    {"blank-line-before-the-header", false, "\n$H\n[$CU]\n\"a\"=dword:1\n"},
    {"blanks-before-the-header", false, "  \t$H\n[$CU]\n\"a\"=dword:1\n"},
    {"blanks-after-the-header", false, "$H \n[$CU]\n\"a\"=dword:1\n"},
    {"comment-after-the-header", false, "REGEDIT4 ;c\n[$CU]\n\"a\"=dword:1\n"},
    {"header-in-lower-case", false, "windows registry editor version 5.00\n[$CU]\n\"a\"=dword:1\n"},
    {"header-regedit5", false, "REGEDIT5\n[$CU]\n\"a\"=dword:1\n"},
    {"header-regedit", false, "REGEDIT\n[$CU]\n\"a\"=dword:1\n"},
    {"utf8-byte-order-mark", false, "\xEF\xBB\xBF$H\n[$CU]\n\"a\"=dword:1\n"},
    {"empty-file", false, ""},
    {"second-header", false, "$H\n[$CU]\nREGEDIT4\n\"a\"=dword:1\n"},
    // Comments and lines Windows skips.
    {"hash-comments", false, "$H\n# c\n[$CU]\n  # indented\n\"a\"=dword:1 # not a comment after data\n\"b\"=dword:2\n"},
    {"junk-lines", false, "$H\n[$CU]\njunk\n\"a\"=dword:1\n-\n=\n\"b\"=dword:2\n"},
    {"value-before-any-key", false, "$H\n\"a\"=dword:1\n[$CU]\n\"b\"=dword:2\n"},
    // Line ends and encodings.
    {"carriage-returns-alone", false, "$H\r[$CU]\r\"a\"=dword:1\r\"b\"=hex:01,\\\r  02\r\r\n\"c\"=dword:3\r\n"},
    {"nul-byte", false, "$H\n[$CU]\n\"a\"=dword:1 ;x\0y\n\"b\"=dword:2\n"s},
    {"nul-byte-at-the-end", false, "$H\n[$CU]\n\"a\"=dword:1\n\0\0"s},
    {"code-page-1252", false, "$H\n[$CU\\\xE4\x80]\n\"n\xE4\x81\"=\"\x80\x81\x8D\x8F\x90\x9D\x9F\xFF\"\n"},
    {"utf8-read-as-1252", false, "$H\n[$CU\\Gr\xC3\xBC\xC3\x9F" "e]\n\"\xC3\xBC\"=\"\xE2\x82\xAC\"\n"},
    {"utf16", true, "$H\n[$CU\\Grüße 𝄞]\n\"ü\"=\"€ 𝄞\"\n"},
    {"utf16-regedit4", true, "REGEDIT4\n[$CU]\n\"a\"=hex(2):41,00,42,00\n"},
    {"utf16-crlf-and-cr", true, "$H\r\n[$CU]\r\"a\"=dword:1\r\n\"b\"=dword:2\r"},
    {"utf16-spaces-and-digits", true,
     "$H\n[$CU]\n\"a\"=hex:\u300001,\u008502,\u202803,\u168004\n\"b\"=hex:\uFEFF01\n\"c\"=hex:\u200B01\n"
     "\"d\"=hex:\uFF11\n\"e\"=hex:01,\\\n\uFF112\n\"f\"=dword:\uFF11\n\"g\"=dword:\u30001\n"},
    // Hex strings.
    {"hex-strings-1252", false, R"($H
[$CU]
"a"=hex(2):41,00,42,00
"b"=hex(7):41,00,42
"c"=hex(1):41,42
"d"=hex(2):80,9f,a0,ff
"e"=hex(2):
"f"=hex(2): ;c
"g"=hex(7):00
"h"=hex(2):,
"i"=hex(2):\
)"},
    {"hex-strings-utf16", true, R"($H
[$CU]
"a"=hex(2):41,00,42,00
"b"=hex(7):41,00,42,00
"c"=hex(1):41,00
"d"=hex(2):41,00,00,00
"e"=hex(7):41,00,00,00
"f"=hex(2):
"g"=hex(2): ;c
"h"=hex(7):00,00
"i"=hex(1):41,00,00,00,42
"j"=hex(2):\
)"},
    {"hex-strings-utf16-odd", true, "$H\n[$CU]\n\"a\"=hex(2):41,00,42\n\"b\"=hex(7):00\n"},
    // Data.
    {"dword-blanks", false, "$H\n[$CU]\n\"a\"=dword: 5\n\"b\"=dword:\t7\n\"c\"=dword:  0000000a  \n\"d\"=dword: ;c\n"},
    {"dword-malformed", false,
     "$H\n[$CU]\n\"a\"=dword:\n\"b\"=dword:123456789\n\"c\"=dword:1x\n\"d\"=dword:-1\n\"e\"=dword:0x1\n"
     "\"f\"=dword:\xA0" "1\n\"g\"=dword:00000000000001\n\"h\"=dword:1 ;c\n"},
    {"tags-in-upper-case", false, "$H\n[$CU]\n\"a\"=HEX:01\n\"b\"=DWORD:1\n\"c\"=Hex(2):41\n\"d\"=hex(A):01\n"},
    {"hex-numbers", false,
     "$H\n[$CU]\n\"a\"=hex:0x1,2\n\"b\"=hex: 01, 02\n\"c\"=hex:01 ,02\n\"d\"=hex:001,0ff\n\"e\"=hex:+1\n"
     "\"f\"=hex:-0\n\"g\"=hex:1,,2\n\"h\"=hex:01,02 ;c\n\"i\"=hex:01,02 x\n\"j\"=hex:01,02,;c\n\"k\"=hex:,01\n"
     "\"l\"=hex:;c\n\"m\"=hex: \n\"n\"=hex:\v01,\xA0" "02\n\"o\"=hex:0x,01\n\"p\"=hex:fff\n"
     "\"q\"=hex:00000000000000001\n\"r\"=hex:-100000000\n"},
    {"hex-types", false,
     "$H\n[$CU]\n\"a\"=hex():01\n\"b\"=hex( 2):41\n\"c\"=hex(0x2):41\n\"d\"=hex(-1):01\n\"e\"=hex(100000000):01\n"
     "\"f\"=hex(ffffffff):01\n\"g\"=hex(2 ):41\n\"h\"=hex(02):41\n\"i\"=hex(\v2):41\n\"j\"=hex(x):41\n"},
    {"strings", false, R"($H
[$CU]
"a"="x\ny"
"b"="x\ry"
"c"="x\0y"
"d"="C:\Windows"
"e"="x" ;c
"f"="x" y
"g"="x
"h"="x\"
"i"=""
"j"="x"  
"k"="\\"
"l"="a"b"
)"},
    {"value-names", false, "$H\n[$CU]\n\"a\\nb\"=dword:1\n\"c\\\"d\"=dword:2\n\"e\\\\f\"=dword:3\n\"g\\0\"=dword:4\n"
                           "\"\"=dword:5\n@x=dword:8\n \"h\" = dword:9\n\"i\"\t=\tdword:10\n"},
    {"default-value", false, "$H\n[$CU]\n\"\"=dword:5\n@=dword:6\n[$CU\\b]\n @ = \"x\"\n"},
    {"deleting-values", false,
     "$H\n[$CU]\n\"a\"=dword:1\n\"b\"=dword:1\n\"c\"=dword:1\n\"d\"=dword:1\n\"a\"=-\n\"b\"= - \n\"c\"=- ;c\n\"d\"=-x\n"},
    // Key lines.
    {"key-lines", false, R"($H
[$CU]
"a"=dword:1
[$CU\sub] ;c
"b"=dword:2
[$CU\s2] x
"c"=dword:3
[ $CU\s3]
"d"=dword:4
[$CU\s4
"e"=dword:5
[$CU\s5]]
"f"=dword:6
[$CU\s6\] ; the last ] counts
)"},
    {"key-paths", false, R"($H
[$CU\a]
[HKCU\Software\RegDiff\key-paths\b]
"x"=dword:1
[hkey_current_user\software\regdiff\key-paths\c]
"y"=dword:1
[$CU\\d]
"z"=dword:1
[$CU\e\]
"w"=dword:1
[HKEY_NOWHERE\x]
"v"=dword:1
[$CU\f]
[HKEY_CURRENT_USER\\Software\RegDiff\key-paths\g]
"u"=dword:1
[$CU\ h ]
"t"=dword:1
[$CU\i	]
[]
"s"=dword:1
)"},
    {"deleting-keys", false, R"($H
[$CU\a]
"x"=dword:1
[-$CU\a]
"y"=dword:1
[$CU\b]
[-$CU\b] ;c
[$CU\c]
"q"=dword:1
[- $CU\c]
[$CU\d]
[-$CU\nope]
"r"=dword:1
[$CU\e\f\g]
[-$CU\e\F]
[$CU\h]
[-$CU\\h\]
[$CU\i]
[-]
"p"=dword:1
[$CU\j]
[-HKEY_NOWHERE\x]
"o"=dword:1
)"},
    {"names-keep-their-first-case", false, "$H\n[$CU\\A]\n\"X\"=dword:1\n[$CU\\a\\B]\n[$CU\\a]\n\"x\"=dword:2\n"},
    {"local-machine", false, "$H\n[$LM]\n\"a\"=dword:1\n[HKLM\\Software\\RegDiff\\local-machine\\b]\n\"c\"=hex(2):41\n"},
    {"key-name-of-256-characters", false, "$H\n[$CU\\" + std::string(256, 'k') + "]\n\"a\"=dword:1\n"},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string Utf16FileOf(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += (char)(c & 0xFF);
    out += (char)(c >> 8);
  }
  return out;
}

std::vector<Case> TableCases() {
  std::vector<Case> cases;
  for (const Row& row : kRows) {
    const std::string name = row.name;
    std::string text = Replaced(row.text, "$H", "Windows Registry Editor Version 5.00");
    text = Replaced(text, "$CU", "HKEY_CURRENT_USER\\Software\\RegDiff\\" + name);
    text = Replaced(text, "$LM", "HKEY_LOCAL_MACHINE\\Software\\RegDiff\\" + name);
    cases.push_back(Case{name, row.unicode ? Utf16FileOf(cesim::core::Widen(text)) : text});
  }
  return cases;
}

}  // namespace regdiff
