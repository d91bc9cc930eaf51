/*
 * Keeps a table of small inputs, each with the diagnostic it is to bring out, and can run any one
 * of them to get the lines the tools really print. DiagnosticExamples hands out the table, grouped
 * by the headings below. ExampleDiagnostics takes one row and chooses the route by its file name:
 * a script goes to ParseScript alone, while a configuration goes through ReadConfig and
 * LintConfigs just as a user's file does. A row therefore depends on the wording and the checks of
 * those parts, and has to change along with them.
 */
#include "tools/checker/diagnostics.h"

#include "tools/checker/config_file.h"
#include "tools/scenario/script.h"

#include <sstream>

namespace sim {
namespace {

// These rows fail inside ReadConfig. Their f.toml inputs have no registry header, so IsReadable
// sends them to the compiler, whose errors keep the file out of the import, and the lint never
// sees it. ReadConfig is not handed the names from --keys, so a row that binds a key by its name
// must carry its own keys = [...] line. The row whose input is just [key.Camera] leaves that line
// out to get the message about the missing key table.
const char kCompiler[] = "The readable format's errors (tapmux-conf compile, and the checker on a readable file)";
// No row here is compiled. Most inputs begin with REGEDIT4, which is enough for IsReadable to
// refuse them. The row without a header depends on its name, f.reg: called f.toml, the same text
// would go to the compiler and bring another error. The f.xml row is told by its opening "<". In
// the row of the value set twice, dword:1f4 is 500 and dword:2bc is 700, so the two lines really
// disagree.
const char kFiles[] = "The .reg file as Windows reads it";
// The inputs are .reg text, where a value can have any type, size or number. Since dword digits
// are hexadecimal, dword:700 is 1792 and not 700 milliseconds, and dword:12c is 300, whose low
// byte is 2c, or 44. The row with hex:01,00 gives two bytes where four belong. The very long path
// is there because 2048 bytes are 1024 characters of UTF-16; shortened to less than that, the row
// would no longer show its message.
const char kValues[] = "Names, types and ranges";
// Two rows fill in the keys column, which stands for the --keys option. In the last one --keys
// gives Up Camera VolUp while the file gives Up, VolUp, Camera: key 1 is Camera by the first and
// VolUp by the second, so KeyTableFindings warns at the file's own table and the check goes by
// --keys. Indices count from 0, so with two names only #0 and #1 exist and #7 is outside the
// table.
const char kKeys[] = "Keys and the key table";
// Some mistakes stand both here and among the compiler's rows, because each form of file is
// stopped at a different point. A path written as process = in a readable file is refused by the
// compiler, while the same path as WindowText in a .reg file is left for the lint. The control
// character row shows a double-quoted TOML string at work: in "\\Windows\new.exe" the first two
// backslashes make one, but \n makes a line feed, so the path is \Windows, a line feed and ew.exe.
const char kRules[] = "Rules and exceptions";
// The .toml rows here must compile without an error, or the lint would not be reached. That is why
// they name the type alone, as in { action = "run" }, and leave the missing program or key for the
// lint to find. The smile in the typed text is the four UTF-8 bytes of U+1F600, which lies past
// U+FFFF and takes two UTF-16 units.
const char kActions[] = "Actions and remaps";
// These go to ParseScript and never reach the lint. Each yields one line at most, since the parser
// hands back a single error. Key names compare exactly, so camera is unknown where the keys line
// says Camera. In the last row the times are 100 and then 50, and the second is what is refused.
const char kScript[] = "A script's errors (tapmux-sim)";

// The third column of the rows. Most rows are errors. The one note is the Click that a DoubleClick
// action delays, and its last column says that there is nothing to fix.
const Severity E = Severity::Error, W = Severity::Warning, N = Severity::Note;

}  // namespace

// The table is built at the first call and lives to the end of the program, so the reference and
// pointers to its rows stay valid. Rows of one group stand together, in the order in which the
// headings are declared; a new row belongs beside its group's others.
const std::vector<DiagnosticExample>& DiagnosticExamples() {
  // A row's columns are the heading, the mistake in words, the severity, the file name, the file's
  // text, the names for --keys, a piece of the message and a remark that may be empty. The piece
  // is wording from the diagnostic: "differs from" occurs in the reason that KeyTableFindings
  // builds. Adjacent literals join, so a comma lost between two texts merges two columns and
  // shifts the rest. Backslashes are escaped for C++ first and for the file second: four in the
  // source are two in the .reg file and one in the value.
  static const std::vector<DiagnosticExample> examples = {
      // ------------------------------------------------------------ the readable format
      {kCompiler, "not TOML", E, "f.toml", "[key.Up\n", "", "Error while parsing",
       "write the line as TOML has it: here the table's closing ]"},
      {kCompiler, "a table given twice", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = \"close\"\n\n[key.Up]\nlong-press = \"close\"\n", "", "given twice",
       "give all of the key's fields under one [key.Up]"},
      {kCompiler, "a field given twice", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = \"close\"\nclick = \"close\"\n",
       "", "given twice", ""},
      {kCompiler, "a window rule's table without its double brackets", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nclass = \"A\"\n[key.Up.when]\nclass = \"B\"\n", "", "makes a table of", ""},
      {kCompiler, "a Windows path in double quotes", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { run = \"\\Windows\\camera.exe\" }\n", "", "begins an escape", ""},
      {kCompiler, "an unknown field", E, "f.toml", "[settings]\nlong-pres-ms = 500\n", "", "unknown field",
       "the nearest field, or the fields of that table, are named"},
      {kCompiler, "a field of another kind", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nactive = 1\n", "",
       "needs true or false", ""},
      {kCompiler, "milliseconds with a unit or a fraction", E, "f.toml",
       "[settings]\nlong-press-ms = \"700ms\"\ndouble-click-ms = 0.7\n", "", "whole number of milliseconds",
       "a duration is a whole number of milliseconds"},
      {kCompiler, "a number in quotes", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { ActionType = \"7\" }\n", "",
       "without quotes", ""},
      {kCompiler, "a number out of its range", E, "f.toml", "[settings]\ndouble-click-ms = -3\n", "", "out of range",
       "the message gives the range"},
      {kCompiler, "an unknown key name", E, "f.toml", "keys = [\"Up\", \"Camera\"]\n[key.camera]\n", "",
       "unknown key name", "names compare exactly: write the key table's name, or \"#N\" for key N"},
      {kCompiler, "a key name without a key table", E, "f.toml", "[key.Camera]\n", "", "no key table",
       "give the device's key table, keys = [...], or write the key's index"},
      {kCompiler, "a key name the key table gives twice", E, "f.toml", "keys = [\"A\", \"B\", \"A\"]\n[key.A]\n", "",
       "names keys", ""},
      {kCompiler, "a key bound twice", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\n[key.\"#0\"]\n", "", "bound already",
       "give the key's fields under one table"},
      {kCompiler, "an unknown action", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nlong-press = \"toggle-bluetoth\"\n", "",
       "unknown action", ""},
      {kCompiler, "an action without its type", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { rn = 'x' }\n", "",
       "names no type", ""},
      {kCompiler, "an action of two types", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { power = \"suspend\", send = \"A\" }\n", "", "one type", ""},
      {kCompiler, "an action type out of range", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { ActionType = 42 }\n",
       "", "1 run, 2 send", ""},
      {kCompiler, "a value given twice, by two fields", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { run = 'x', path = 'y' }\n", "", "gives already", "give it once"},
      {kCompiler, "an unknown virtual key", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nremap = \"PgUp\"\n", "",
       "the nearest names", "the virtual keys stand in the table above"},
      {kCompiler, "a key of the key table where a virtual key belongs", E, "f.toml",
       "keys = [\"Up\", \"Camera\"]\n[key.Up]\nremap = \"Camera\"\n", "", "a key of the device's key table",
       "write the virtual key the key is to become"},
      {kCompiler, "keys to send that name no key, or two", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { send = \"Ctrl+Shift\" }\n", "", "names no key to send",
       "one virtual key, after its modifiers: \"Ctrl+Shift+F4\""},
      {kCompiler, "neither a modifier nor a virtual key", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { send = \"Ctrl+Shft+F4\" }\n", "", "neither a modifier", ""},
      {kCompiler, "a word that is not one of a choice's", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { power = \"off\" }\n", "", "is not one of", ""},
      {kCompiler, "an angle that is no quarter turn", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { rotate = \"toggle\", angle = 100 }\n", "", "an angle of",
       "90, 180 or 270"},
      {kCompiler, "a typed text with an escape the module would make", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { type = 'a\\nb' }\n", "", "the module would turn it into one",
       "type the line break itself (\"a\\nb\" in double quotes); a backslash and n cannot be typed before one"},
      {kCompiler, "a text with NUL", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { type = \"a\\u0000b\" }\n", "",
       "cannot hold NUL", "leave it out: the module reads a text up to its first NUL"},
      {kCompiler, "gestures in a rule that remaps", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nremap = \"Up\"\nclick = \"close\"\n", "", "runs no gesture actions",
       "give the actions to a window rule of their own, or leave out remap"},
      {kCompiler, "repeat without a remap", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nrepeat = 100\n", "",
       "repeat is for a rule that remaps", "add remap = \"...\", or leave out repeat"},
      {kCompiler, "a window's match in the key's own table", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclass = \"X\"\n",
       "", "belongs in a window rule", "put it in a [[key.Up.when]]"},
      {kCompiler, "a window rule without its match", E, "f.toml", "keys = [\"Up\"]\n[[key.Up.when]]\npass = true\n", "",
       "needs class, title or process", ""},
      {kCompiler, "a window rule of two matches", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nclass = \"A\"\ntitle = \"B\"\n", "", "matches one of",
       "one rule for each; the first that matches is taken"},
      {kCompiler, "an empty match", E, "f.toml", "keys = [\"Up\"]\n[[key.Up.when]]\nclass = \"\"\n", "",
       "never matches", ""},
      {kCompiler, "a process rule with a path", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nprocess = '\\Windows\\phone.exe'\n", "", "never a path",
       "write the file name alone, \"phone.exe\""},
      {kCompiler, "a rule an earlier one shadows", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nprocess = \"phone.exe\"\n[[key.Up.when]]\nprocess = \"Phone.exe\"\n", "",
       "never chosen", "merge the two, or leave out the later"},
      {kCompiler, "a rule's name that cannot name a registry key", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nname = 'a\\b'\nclass = \"X\"\n", "", "cannot hold a backslash",
       "leave out backslashes and line breaks"},
      {kCompiler, "an exception listed twice", E, "f.toml", "[exceptions]\nprocesses = [\"game.exe\", \"GAME.exe\"]\n", "",
       "listed already", "list it once"},
      {kCompiler, "a key table that is no list of names", E, "f.toml", "[keys.Up]\n", "",
       "an array of names", "keys = [\"Up\", \"Down\", ...]; a binding is [key.NAME]"},
      // ------------------------------------------------------------ the .reg file
      {kFiles, "a file without its header", E, "f.reg", "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n", "",
       "imports nothing", ""},
      {kFiles, "a line Windows skips", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1 junk\n", "",
       "Windows skips this line", "write the line as .reg files have it; the rest of the file is read"},
      {kFiles, "a provisioning document the configuration manager refuses", E, "f.xml",
       "<wap-provisioningdoc>\n<characteristic type=\"Registry\">\n"
       "<characteristic type=\"HKLM\\Software\\Quorvane\">\n<parm name=\"KeyPressTimeout\" value=\"500\"/>\n"
       "</characteristic>\n</characteristic>\n</wap-provisioningdoc>\n",
       "", "applies nothing from this document",
       "write the document as tapmux-conf compile --provisioning writes it: every parm with its datatype"},
      {kFiles, "the configuration under HKEY_CURRENT_USER", E, "f.reg",
       "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Quorvane]\n\"KeyPressTimeout\"=dword:1f4\n", "",
       "HKEY_LOCAL_MACHINE only", ""},
      {kFiles, "no configuration at all", E, "f.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", "",
       "reads nothing from these files", ""},
      {kFiles, "a value set twice", W, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"KeyPressTimeout\"=dword:1f4\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"KeyPressTimeout\"=dword:2bc\n",
       "", "is set again", ""},
      {kFiles, "a backslash that begins no escape", W, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\WindowExceptions\\Text]\n\"CORP\\tom\"=\"\"\n", "",
       "drops the backslash", ""},
      {kFiles, "UTF-8 in a file without a byte order mark", W, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\WindowExceptions\\Text]\n\"Caf\xC3\xA9\"=\"\"\n", "",
       "code page 1252", "or write the configuration in the readable format, which tapmux-conf compiles as it should"},
      // ------------------------------------------------------------ names, types, ranges
      {kValues, "an unknown value", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"VibrateOnKeyPres\"=dword:1\n", "", "unknown value", ""},
      {kValues, "an unknown key", E, "f.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Key]\n", "",
       "unknown key", ""},
      {kValues, "a value of another level", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n\"KeyMode\"=dword:1\n",
       "", "is not read in a binding", ""},
      {kValues, "a value directly under WindowExceptions", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\WindowExceptions]\n\"game.exe\"=\"\"\n", "",
       "directly under WindowExceptions", ""},
      {kValues, "a value under Keys", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys]\n\"Active\"=dword:1\n", "", "under Keys", ""},
      {kValues, "a key under an action", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"ActionType\"=dword:7\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click\\Path]\n",
       "", "under an action", ""},
      {kValues, "a number written as a long string", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"KeyPressTimeout\"=\"700\"\n", "", "more than 4 bytes",
       ""},
      {kValues, "a number written as a short string", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=\"1\"\n", "", "read by its bytes", ""},
      {kValues, "a number of another size", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=hex:01,00\n", "",
       "where a 4-byte number belongs", ""},
      {kValues, "a number where a string belongs", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\Notes]\n\"WindowText\"=dword:1\n\"ProcessKey\"=dword:1\n",
       "", "where a string belongs", ""},
      {kValues, "a string of more than 2048 bytes", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"ActionType\"=dword:1\n"
       "\"Path\"=\"\\\\Windows\\\\AVeryLongPathThatGoesOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOn"
       "AndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAnd"
       "OnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnA"
       "ndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndO"
       "nAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAn"
       "dOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOn"
       "AndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAnd"
       "OnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnA"
       "ndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndO"
       "nAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAn"
       "dOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOn"
       ".exe\"\n",
       "", "longer than 2048 bytes", ""},
      {kValues, "a number out of the range that works", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"ActionType\"=dword:3\n\"Method\"=dword:2\n",
       "", "outside 0 to 1", ""},
      {kValues, "a number out of range that works otherwise", W, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:12c\n",
       "", "its low byte is sent", ""},
      {kValues, "milliseconds written as a decimal number", W, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n\"DoubleClickTimeout\"=dword:700\n", "", "hexadecimal",
       ""},
      // ------------------------------------------------------------ keys
      {kKeys, "a binding named by no key", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\AB+3]\n\"Active\"=dword:1\n", "", "names no key", ""},
      {kKeys, "a binding named by the key's name", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\Camera]\n\"Active\"=dword:1\n", "Up Camera",
       "gives no binding", ""},
      {kKeys, "a key outside the key table", E, "f.toml",
       "keys = [\"Up\", \"Camera\"]\n[key.\"#7\"]\nclick = \"close\"\n", "", "not in the key table", ""},
      {kKeys, "a binding on the FN layer without an FN key", E, "f.toml",
       "keys = [\"Up\", \"Camera\"]\n[key.\"FN+Camera\"]\nclick = \"close\"\n", "", "has no FN key", ""},
      {kKeys, "a binding without Active", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n", "", "no \"Active\"",
       ""},
      {kKeys, "a binding that passes everywhere", W, "f.toml", "keys = [\"Up\"]\n[key.Up]\n", "",
       "passes everywhere", "give the key a rule that takes it, or leave out its binding"},
      {kKeys, "two key tables that differ", W, "f.toml",
       "keys = [\"Up\", \"VolUp\", \"Camera\"]\n[key.Camera]\nclick = \"close\"\n", "Up Camera VolUp", "differs from",
       "a script's keys line that differs is the same finding, at its line; the run goes by the script's"},
      // ------------------------------------------------------------ rules and exceptions
      {kRules, "a rule without WindowText", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\Notes]\n\"ProcessKey\"=dword:1\n",
       "", "no WindowText", ""},
      {kRules, "a class or title of more than 63 characters", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nclass = \"AClassNameOfSeventyCharactersThatNoWindowOfTheDeviceCanEverHaveAtAllXY\"\n"
       "click = \"close\"\n",
       "", "only 63 are read", ""},
      {kRules, "a MatchType out of range", E, "f.toml",
       "keys = [\"Up\"]\n[[key.Up.when]]\nMatchType = 7\nWindowText = \"x\"\n", "", "the rule never matches", ""},
      {kRules, "a process rule with a path", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\Game]\n\"MatchType\"=dword:2\n"
       "\"WindowText\"=\"\\\\Windows\\\\game.exe\"\n\"ProcessKey\"=dword:1\n",
       "", "compared by its file name only", ""},
      {kRules, "a process without its extension", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = \"close\"\n[[key.Up.when]]\nprocess = \"bubblebreaker\"\npass = true\n", "",
       "has its extension", ""},
      {kRules, "a process name of 100 characters or more", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\Long]\n\"MatchType\"=dword:2\n"
       "\"WindowText\"=\"AProcessFileNameOfAHundredCharactersOrMoreThatTheModuleNeverHoldsInItsBufferOfNinetyNineCharactersAnd.exe\"\n"
       "\"ProcessKey\"=dword:1\n",
       "", "100 characters or more", "no program's file name is that long on the device"},
      {kRules, "a rule after an earlier one with the same match", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\A]\n\"WindowText\"=\"Browser\"\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\B]\n\"WindowText\"=\"Browser\"\n\"ProcessKey\"=dword:1\n",
       "", "before it has the same", ""},
      {kRules, "a rule that passes the key and does more", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\npass = true\nremap = \"Down\"\n", "", "\"ProcessKey\" is 0", ""},
      {kRules, "a path or a process name with a control character", E, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { run = \"\\\\Windows\\new.exe\" }\n", "", "holds a line feed", ""},
      {kRules, "a process exception with a path", E, "f.toml", "[exceptions]\nprocesses = ['\\Windows\\game.exe']\n", "",
       "compared by its file name only", ""},
      {kRules, "a process exception without its extension", E, "f.toml", "[exceptions]\nprocesses = [\"solitaire\"]\n",
       "", "has its extension", ""},
      // ------------------------------------------------------------ actions and remaps
      {kActions, "a gesture without ActionType", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"Path\"=\"\\\\Windows\\\\camera.exe\"\n",
       "", "no \"ActionType\"", ""},
      {kActions, "a misspelled gesture", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Clik]\n\"ActionType\"=dword:7\n",
       "", "unknown key \"Clik\"", ""},
      {kActions, "an action of a rule that remaps", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:26\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"ActionType\"=dword:7\n",
       "", "runs no actions", ""},
      {kActions, "a RunProgram without a program", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { action = \"run\" }\n",
       "", "without \"Path\"", ""},
      {kActions, "a SendKey without a key", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*\\Click]\n\"ActionType\"=dword:2\n",
       "", "without \"KeyCode\"", ""},
      {kActions, "a key that sends VK 0", E, "f.toml", "keys = [\"Up\"]\n[key.Up]\nclick = { action = \"send\" }\n", "",
       "which does nothing", ""},
      {kActions, "a remap without its key", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n",
       "", "without \"KeyMapCode\"", ""},
      {kActions, "a repeat without its interval", E, "f.reg",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6]\n\"Active\"=dword:1\n"
       "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\6\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:26\n\"RepeatKey\"=dword:1\n",
       "", "without \"KeyRepeatInterval\"", ""},
      {kActions, "a typed carriage return", W, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { type = \"Hi\\r\\nthere\", method = \"type\" }\n", "",
       "the first carriage return is not typed", ""},
      {kActions, "a typed character past U+FFFF", W, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = { type = \"Smile \xF0\x9F\x98\x80\", method = \"type\" }\n", "",
       "past U+FFFF", ""},
      {kActions, "the Click a DoubleClick action delays", N, "f.toml",
       "keys = [\"Up\"]\n[key.Up]\nclick = \"close\"\ndouble-click = { action = \"close\", minimize = true }\n", "",
       "delays the rule's Click", "nothing to fix: a rule without a DoubleClick action runs its Click at the release"},
      // ------------------------------------------------------------ scripts
      {kScript, "an unknown key name", E, "s.sim", "keys Up Down Camera\n100 down camera\n", "", "unknown key name",
       ""},
      {kScript, "an unknown command", E, "s.sim", "100 dwn 3\n", "", "unknown command", ""},
      {kScript, "a time that goes back", E, "s.sim", "100 lock on\n50 lock off\n", "", "goes back",
       "times never go back: write +N for a time after the line before"},
  };
  return examples;
}

// Gives every line the input brings, not just the one the row is about, so a caller looking for
// the row's message has to search the list. An empty list means that the input was accepted. The
// module path is used by the lint alone and makes no difference to a script.
std::vector<std::string> ExampleDiagnostics(const DiagnosticExample& example, const std::string& modulePath) {
  std::string file = example.file;
  // The size test keeps compare within the string and leaves out a file called just .sim. The
  // ending is compared in its exact case, unlike .reg in IsReadable.
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".sim") == 0) {
    Script script;
    std::string error;
    // A script that parses has nothing to report. The parsed script itself is thrown away; nothing
    // is run.
    if (ParseScript(example.input, file, &script, &error)) return {};
    return {error};
  }
  // This script serves only to hold the key names from the row's keys column.
  Script keys;
  std::string error;
  // The names become a script's keys line, so they are split and read just as a script's are: Up
  // Camera is parsed as keys Up Camera. With an empty column nothing is parsed and keys.keys stays
  // empty, which makes HostKeyTable fall back on the table in the file itself.
  if (*example.keys) ParseScript(std::string("keys ") + example.keys + "\n", "--keys", &keys, &error);
  // The form is judged from both the name and the text, as for a real file: f.toml is compiled to
  // .reg text here, while f.reg and f.xml keep their bytes. Compile errors are held in
  // config.errors and come out through LintConfigs with the other findings, so both kinds need no
  // separate handling.
  ConfigFile config = ReadConfig(file, example.input, IsReadable(file, example.input));
  std::vector<std::string> lines;
  // The empty file name marks the keys as coming from --keys and not from a script. A differing
  // table is then reported at the configuration's own table, and the message speaks of --keys. The
  // lines keep the order of LintConfigs, in which a finding about the key table stands before the
  // file's others.
  for (const Finding& f : LintConfigs({config}, {keys.keys, "", 0}, modulePath)) lines.push_back(FindingText(f));
  return lines;
}

}  // namespace sim
