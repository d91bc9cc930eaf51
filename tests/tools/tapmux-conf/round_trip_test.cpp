// Every action and option of the readable format against the registry it
// stands for, written by hand: the module loads both alike, and each goes
// round through the other form. Then the bundled example in both forms.
#include "tests/tools/tapmux-conf/conf_support.h"
#include "support/source_file.h"

namespace {

const char kKeyTable[] = "keys = [\"Up\", \"Down\", \"Camera\"]\n";

conf::KeyTable Keys() {
  conf::KeyTable keys;
  keys.given = true;
  keys.names = {"Up", "Down", "Camera"};
  return keys;
}

struct Case {
  const char* toml;  // after the key table
  const char* reg;   // below the root key
};

void ExpectAlike(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    std::string toml = kKeyTable + std::string(c.toml);
    std::string reg = Reg(c.reg);
    EXPECT_EQ(LoadedConfiguration(Compiled(toml)), LoadedConfiguration(reg));
    ExpectRoundTrips(toml, reg, Keys());
  }
}

TEST(RoundTripTest, EveryAction) {
  struct Action {
    const char* toml;  // the Click of Camera's fallback rule
    const char* reg;   // the values of its action key
  };
  std::vector<Action> actions = {
      {R"({ run = '\Windows\camera.exe', arguments = "-video" })",
       R"("ActionType"=dword:1 "Path"="\\Windows\\camera.exe" "Argument"="-video")"},
      {R"({ action = "run", path = "notes.exe" })", R"("ActionType"=dword:1 "Path"="notes.exe")"},
      {R"({ send = "Ctrl+Shift+F4", target = "message" })",
       R"("ActionType"=dword:2 "KeyCode"=dword:73 "Target"=dword:1 "Ctrl"=dword:1 "Shift"=dword:1)"},
      {R"({ send = "alt+win+rwin+VK_PRIOR" })",
       R"("ActionType"=dword:2 "KeyCode"=dword:21 "Alt"=dword:1 "Win"=dword:1 "RWin"=dword:1)"},
      {R"({ send = "0x41" })", R"("ActionType"=dword:2 "KeyCode"=dword:41)"},
      {R"({ type = "me@example.org", method = "type" })",
       R"("ActionType"=dword:3 "Text"="me@example.org" "Method"=dword:1)"},
      {R"({ type = "Dear Sir,\n\\n\tend\r" })", R"("ActionType"=dword:3 "Text"="Dear Sir,\\n\\n\\tend\\r")"},
      {R"({ activate = "Inbox", class = "MailWindow" })",
       R"("ActionType"=dword:4 "Text"="Inbox" "Class"="MailWindow")"},
      {R"({ activate = "", class = "MailWindow" })", R"("ActionType"=dword:4 "Class"="MailWindow")"},
      {R"("close")", R"("ActionType"=dword:5)"},
      {R"({ action = "close", minimize = true })", R"("ActionType"=dword:5 "Minimize"=dword:1)"},
      {R"("toggle-bluetooth")", R"("ActionType"=dword:6)"},
      {R"({ action = "toggle-bluetooth", discoverable = true })", R"("ActionType"=dword:6 "Discoverable"=dword:7)"},
      {R"("toggle-wifi")", R"("ActionType"=dword:7)"},
      {R"({ power = "toggle-idle" })", R"("ActionType"=dword:8)"},
      {R"({ power = "suspend" })", R"("ActionType"=dword:8 "PowerType"=dword:1)"},
      {R"({ power = "reset" })", R"("ActionType"=dword:8 "PowerType"=dword:2)"},
      {R"({ rotate = "toggle", angle = 270 })", R"("ActionType"=dword:9 "RotationAngle"=dword:3)"},
      {R"({ rotate = "step" })", R"("ActionType"=dword:9 "RotationType"=dword:1)"},
      {R"("hang-up")", R"("ActionType"=dword:a)"},
      {R"("native-key-press")", R"("ActionType"=dword:b)"},
      {R"({ ActionType = 8, PowerType = 7 })", R"("ActionType"=dword:8 "PowerType"=dword:7)"},
      {R"({ action = "send", KeyCode = -1, Ctrl = true })",
       R"("ActionType"=dword:2 "KeyCode"=dword:ffffffff "Ctrl"=dword:1)"},
  };
  std::vector<Case> cases;
  std::vector<std::string> texts;
  for (const Action& action : actions) {
    std::string values = action.reg;
    for (size_t at; (at = values.find("\" \"")) != std::string::npos;) values.replace(at, 3, "\"\n\"");
    for (size_t at = 0; (at = values.find(" \"", at)) != std::string::npos;) values.replace(at, 1, "\n");
    texts.push_back(std::string("[key.Camera]\nclick = ") + action.toml + "\n");
    texts.push_back(
        "[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n\"ProcessKey\"=dword:1\n[Q\\Keys\\2\\*\\Click]\n" + values +
        "\n");
  }
  for (size_t i = 0; i < texts.size(); i += 2) cases.push_back({texts[i].c_str(), texts[i + 1].c_str()});
  ExpectAlike(cases);
}

TEST(RoundTripTest, EveryOption) {
  ExpectAlike({
      // Settings: every one, by its readable name and by the registry's.
      {"[settings]\nlong-press-ms = 700\ndouble-click-ms = 250\nvibrate-on-key-press = true\n"
       "vibrate-on-action = false\nprocess-when-locked = true\n",
       "\"KeyPressTimeout\"=dword:2bc\n\"DoubleClickTimeout\"=dword:fa\n\"VibrateOnKeyPress\"=dword:1\n"
       "\"VibrateOnAction\"=dword:0\n\"ProcessOnLock\"=dword:1\n"},
      {"[settings]\nVibrateOnAction = 5\nKeyPressTimeout = 4294967295\n",
       "\"VibrateOnAction\"=dword:5\n\"KeyPressTimeout\"=dword:ffffffff\n"},
      // The exception lists, in their order.
      {"[exceptions]\nclasses = [\"GameWindow\", \"Dialog\"]\ntitles = [\"Game\"]\nprocesses = [\"game.exe\"]\n",
       "[Q\\WindowExceptions\\Class]\n\"GameWindow\"=\"\"\n\"Dialog\"=\"\"\n[Q\\WindowExceptions\\Text]\n\"Game\"="
       "\"\"\n"
       "[Q\\WindowExceptions\\Process]\n\"game.exe\"=\"\"\n"},
      // Keys by name, on the FN layer, by index, inactive; the default rule.
      {"[key.Up]\n[key.\"FN+Down\"]\nactive = false\n[key.\"#11\"]\n[key.\"FN+#-1\"]\n",
       "[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\FN+1]\n[Q\\Keys\\11]\n\"Active\"=dword:1\n"
       "[Q\\Keys\\FN+-1]\n\"Active\"=dword:1\n"},
      // A remap by each name of its key, repeating; a key taken in the fallback.
      {"[key.Up]\nremap = \"PageUp\"\nrepeat = 100\n[key.Down]\nremap = \"VK_NEXT\"\n[key.Camera]\nremap = 0x41\n"
       "[key.\"FN+Up\"]\npass = false\n",
       "[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:21\n\"RepeatKey\"=dword:1\n\"KeyRepeatInterval\"=dword:64\n"
       "[Q\\Keys\\1]\n\"Active\"=dword:1\n[Q\\Keys\\1\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:22\n[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n\"ProcessKey\"=dword:1\n"
       "\"KeyMode\"=dword:1\n\"KeyMapCode\"=dword:41\n[Q\\Keys\\FN+0]\n\"Active\"=dword:1\n[Q\\Keys\\FN+0\\*]\n"
       "\"ProcessKey\"=dword:1\n"},
      // Window rules of each match in the file's order (sorted names), named
      // or not, passing, with gestures; the fallback passes.
      {"[key.Camera]\npass = true\n[[key.Camera.when]]\nname = \"Phone\"\nprocess = \"phone.exe\"\n"
       "long-press = \"hang-up\"\n[[key.Camera.when]]\ntitle = \"Inbox\"\npass = true\n"
       "[[key.Camera.when]]\nclass = \"BrowserFrame\"\ndouble-click = \"close\"\n",
       "[Q\\Keys\\2]\n\"Active\"=dword:1\n[Q\\Keys\\2\\*]\n[Q\\Keys\\2\\a]\n\"ProcessKey\"=dword:1\n"
       "\"MatchType\"=dword:2\n\"WindowText\"=\"phone.exe\"\n[Q\\Keys\\2\\a\\LongPress]\n\"ActionType\"=dword:a\n"
       "[Q\\Keys\\2\\b]\n\"MatchType\"=dword:1\n\"WindowText\"=\"Inbox\"\n[Q\\Keys\\2\\c]\n\"ProcessKey\"=dword:1\n"
       "\"WindowText\"=\"BrowserFrame\"\n[Q\\Keys\\2\\c\\DoubleClick]\n\"ActionType\"=dword:5\n"},
      // What only the registry's names say: a mode that takes the key, a
      // remap to nothing, a match type that never matches.
      {"[key.Up]\nKeyMode = 2\n[key.Down]\nKeyMode = 1\nKeyMapCode = -1\n[[key.Down.when]]\nMatchType = 7\n"
       "WindowText = \"x\"\n",
       "[Q\\Keys\\0]\n\"Active\"=dword:1\n[Q\\Keys\\0\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:2\n"
       "[Q\\Keys\\1]\n\"Active\"=dword:1\n[Q\\Keys\\1\\*]\n\"ProcessKey\"=dword:1\n\"KeyMode\"=dword:1\n"
       "\"KeyMapCode\"=dword:ffffffff\n[Q\\Keys\\1\\r]\n\"ProcessKey\"=dword:1\n\"MatchType\"=dword:7\n"
       "\"WindowText\"=\"x\"\n"},
  });
}

TEST(RoundTripTest, BundledExample) {
  std::string toml = SourceFile("examples/tapmux.toml");
  std::string reg = SourceFile("examples/tapmux.reg");
  conf::KeyTable keys;
  keys.given = true;
  keys.names = {"Up", "Down", "Left", "Right", "Action", "FUNC", "Camera", "VolUp", "VolDown"};
  EXPECT_EQ(LoadedConfiguration(Compiled(toml)), LoadedConfiguration(reg));
  ExpectRoundTrips(toml, reg, keys);
}

}  // namespace
