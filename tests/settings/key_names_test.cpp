// The host's key names: every shape of the key-name list converted to
// UTF-16, fetched from the module through the application's window, and
// carried by an exported file's comment to tapmux-sim's key table.
#include "tests/settings/settings_fixture.h"

#include "tools/scenario/script.h"
#include "settings/key_names.h"
#include "settings/memory.h"
#include "settings/peer.h"

namespace settings_test {
namespace {

// Copies the names out before FreeKeyNames releases them. A list that is refused gives the single
// entry <failed>, so a refusal can stand in the same table as the results.
std::vector<std::u16string> Converted(const std::string& list) {
  KeyNames names;
  std::vector<std::u16string> out;
  if (!ConvertKeyNames((const BYTE*)list.data(), (DWORD)list.size(), &names)) return {u"<failed>"};
  for (DWORD i = 0; i < names.Count; i++) out.push_back(names.Names[i]);
  FreeKeyNames(names);
  return out;
}

// \x01 separates names and does not end them, so a trailing one adds an empty name: two alone give
// three. Bytes from 80 up are read as code page 1252, 80 as U+20AC. A name of 32 characters
// passes; one of 33 fails the whole list. The literals are split after \x01 where the next letter
// would read as a hex digit.
TEST_F(DeviceTest, EveryShapeOfTheKeyNameListConverts) {
  struct Case {
    std::string list;
    std::vector<std::u16string> names;
  } cases[] = {
      {"Up\x01" "FUNC1\x01", {u"Up", u"FUNC1", u""}},
      {"Camera", {u"Camera"}},
      {"\x01\x01", {u"", u"", u""}},
      {"\x01" "A", {u"", u"A"}},
      {"Vol Up\x01\x80uro\x01\xE9t\xE9", {u"Vol Up", u"\u20ACuro", u"\u00E9t\u00E9"}},
      {std::string(32, 'x'), {std::u16string(32, u'x')}},
      {std::string(33, 'x'), {u"<failed>"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.list), c.names) << c.list;
}

// The comment an export carries is the key table tapmux-sim reads.
TEST_F(DeviceTest, TheKeyTableCommentReadsBackAsTheScriptsKeyTable) {
  // Names that could be misread in the table: - is also the mark for a nameless key, # could begin
  // a comment, and quotes and backslashes need escaping. All come back unchanged but the tab,
  // which becomes a space, and the empty name, which becomes nullopt.
  std::vector<std::u16string> names = {u"Up", u"", u"Two words", u"-", u"#hash", u"a\"b\\c", u"tab\there", u"\u00E9"};
  std::vector<WCHAR*> pointers;
  // The table points into these strings, so names must stay alive and unchanged until the comment
  // is built.
  for (std::u16string& n : names) pointers.push_back(n.data());
  KeyNames table = {pointers.data(), (DWORD)pointers.size()};
  RegBuffer units;
  RegBufferInit(units, AppMemory);
  ASSERT_TRUE(KeyTableComment(table, units));
  std::u16string comment(RegBufferUnits(units), RegBufferUnitCount(units));
  RegBufferFree(units);
  std::u16string prefix = u"tapmux key table: ";
  ASSERT_EQ(comment.rfind(prefix, 0), 0u);
  sim::Script script;
  std::string error;
  ASSERT_TRUE(sim::ParseScript("keys " + text::Narrow(comment.substr(prefix.size())) + "\n", "comment", &script, &error))
      << error;
  std::vector<std::optional<std::string>> expected = {"Up", std::nullopt, "Two words", "-", "#hash", "a\"b\\c",
                                                      "tab here", text::Narrow(u"\u00E9")};
  EXPECT_EQ(script.keys, expected) << text::Narrow(comment);
}

class KeyNamesTest : public SettingsTest {};

TEST_F(KeyNamesTest, TheModuleSendsTheHostsNamesToTheApplicationsWindow) {
  Start("", {u"Up", std::nullopt, u"FUNC", u"Caméra"});
  std::vector<std::u16string> got;
  // These start at values the checks below reject. A failed ASSERT inside the lambda leaves only
  // the lambda, so the test would go on and must not pass on them.
  KeyNamesResult result = KeyNamesNoReply;
  LONG fn = -1;
  bool answered = false;
  RunApp([&] {
    Peer peer;
    ASSERT_TRUE(OpenPeer(peer, nullptr));
    KeyNames names;
    result = FetchKeyNames(peer, &names);
    for (DWORD i = 0; i < names.Count; i++) got.push_back(names.Names[i]);
    FreeKeyNames(names);
    fn = FnKeyIndex(peer.Messages, &answered);
    ClosePeer(peer);
  });
  EXPECT_EQ(result, KeyNamesReceived);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"Up", u"", u"FUNC", u"Caméra"}));
  EXPECT_TRUE(answered);
  // FUNC stands at index 2, counted from 0 with the nameless key included.
  EXPECT_EQ(fn, 2);
}

TEST_F(KeyNamesTest, WithoutAModuleOrBeforeInitNoNamesArrive) {
  KeyNamesResult result = KeyNamesReceived;
  bool answered = true;
  RunApp([&] {
    Peer peer;
    ASSERT_TRUE(OpenPeer(peer, nullptr));
    KeyNames names;
    result = FetchKeyNames(peer, &names);
    FnKeyIndex(peer.Messages, &answered);
    ClosePeer(peer);
  });
  EXPECT_EQ(result, KeyNamesNoModule);
  EXPECT_FALSE(answered);
  // Now a module is there but has had no Init, so the same request ends in KeyNamesNoReply instead
  // of KeyNamesNoModule.
  Load();
  RunApp([&] {
    Peer peer;
    ASSERT_TRUE(OpenPeer(peer, nullptr));
    KeyNames names;
    result = FetchKeyNames(peer, &names);
    ClosePeer(peer);
  });
  EXPECT_EQ(result, KeyNamesNoReply) << "the module has no names before the host's Init";
}

}  // namespace
}  // namespace settings_test
