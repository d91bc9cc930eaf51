// Foreground matching: the exception lists, the choice of a binding's rule,
// the process-name cache and how often the foreground is asked, on a booted
// device with application windows.
#include "hook/foreground.h"
#include "support/device_fixture.h"
#include "support/model_builder.h"
#include "tapmux.h"

#include "cesim/wm.h"

#include <optional>

namespace {

// The first field is the match type: 0 compares the window class, 1 the title, 2 the process file
// name. The fallback has an empty text and stands at index 0 in the rule lists, so a result of 0
// means that no later rule matched.
const RuleSpec Fallback = {0, u""};
RuleSpec Class(const std::u16string& text) { return {0, text}; }
RuleSpec Title(const std::u16string& text) { return {1, text}; }
RuleSpec Process(const std::u16string& text) { return {2, text}; }
RuleSpec Kind(LONG matchType, const std::u16string& text) { return {matchType, text}; }

class ForegroundTest : public DeviceTest {
 protected:
  // The test's thread plays the host's, whose process cache it is.
  void SetUp() override {
    DeviceTest::SetUp();
    HostThreadId = (LONG)GetCurrentThreadId();
    // The archive's process cache outlives a boot: a foreground-less event empties it.
    cesim::wm::NoForeground();
    // The process exception is there to make the check need the process name. With empty lists
    // nothing about the foreground would be asked, and a name cached by an earlier test would
    // stay.
    Configuration forget = {};
    forget.ProcessExceptions = model_.List({u"none"});
    ForegroundQuery query;
    StartForegroundQuery(query);
    IsExceptedWindow(forget, query);
  }
  void TearDown() override {
    HostThreadId = 0;
    model_.Free();
    DeviceTest::TearDown();
  }

  // Each call creates a further window and puts it in front of the earlier ones, which stay. The
  // handle returned lets a test bring its window back later.
  HWND Show(const std::u16string& cls, const std::u16string& title,
            const std::u16string& image = u"\\Windows\\app.exe") {
    cesim::wm::AppWindow app;
    app.cls = cls;
    app.title = title;
    app.image = image;
    HWND window = cesim::wm::Create(app);
    cesim::wm::Bring(window);
    return window;
  }

  // One event: the exception check, then the rule choice. The index of the
  // chosen rule, -1 for an empty entry.
  int Event(const RuleSpecs& rules) {
    // Both steps share this query, so a class or title read for the exception lists serves the
    // rules too. A new query for each event makes the strings be read afresh, while the process
    // name may still come from the cache.
    ForegroundQuery query;
    StartForegroundQuery(query);
    // The result is only recorded. The rule choice runs even for an excepted window, so a test can
    // check both outcomes of one event.
    excepted_ = IsExceptedWindow(config_, query);
    KeyBinding* binding = model_.Binding(rules);
    WindowRule* rule = SelectWindowRule(*binding, query);
    // The chosen pointer is turned back into its position in the binding. The null test keeps an
    // empty choice from being taken for an empty entry of the list.
    for (DWORD i = 0; i < binding->RuleCount; ++i)
      if (rule != nullptr && binding->Rules[i] == rule) return (int)i;
    // A rule that is not in the binding fails the test here instead of passing as the -1 of an
    // empty entry.
    EXPECT_EQ(rule, nullptr);
    return -1;
  }

  // Exception lists of `config_`.
  void Except(const std::vector<std::u16string>& classes, const std::vector<std::u16string>& texts,
              const std::vector<std::u16string>& processes) {
    // All three lists are replaced together, so an empty argument clears what an earlier case had
    // set.
    config_.ClassExceptions = model_.List(classes);
    config_.TextExceptions = model_.List(texts);
    config_.ProcessExceptions = model_.List(processes);
  }

  ModelBuilder model_;
  Configuration config_ = {};
  bool excepted_ = false;
};

struct RuleCase {
  const char* name;
  RuleSpecs rules;
  // Index into `rules`, or -1 when the choice falls on an empty entry.
  int chosen;
};

// The rows are written against a window of class Foo, title Bar and process app.exe. Order decides
// between two matching rules, not their kind. In unknown_match_type the texts equal the class and
// the title, yet types 3 and 7 match nothing, so the fallback at 0 is chosen.
const RuleCase kRules[] = {
    {"class_before_process", {Fallback, Class(u"Foo"), Process(u"app.exe")}, 1},
    {"process_before_class", {Fallback, Process(u"app.exe"), Class(u"Foo")}, 1},
    {"none_matches", {Fallback, Class(u"Nope"), Process(u"nope.exe"), Title(u"Nope")}, 0},
    {"class_is_case_sensitive", {Fallback, Class(u"foo")}, 0},
    {"title_is_case_sensitive", {Fallback, Title(u"bar")}, 0},
    {"title", {Fallback, Title(u"Bar")}, 1},
    {"process_ignores_case", {Fallback, Process(u"APP.EXE")}, 1},
    {"process_without_directory", {Fallback, Process(u"\\Windows\\app.exe")}, 0},
    {"unknown_match_type", {Fallback, Kind(3, u"Foo"), Kind(7, u"Bar")}, 0},
    {"empty_rule_text_is_skipped", {Fallback, Title(u""), Class(u"Foo")}, 2},
    {"empty_entries_are_skipped", {Fallback, std::nullopt, Class(u"Foo")}, 2},
    {"empty_fallback", {std::nullopt, Class(u"Nope")}, -1},
    {"only_the_fallback", {Fallback}, 0},
};

class RuleChoiceTest : public ForegroundTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleChoiceTest, ChoosesTheFirstMatchingRule) {
  Show(u"Foo", u"Bar");
  EXPECT_EQ(Event(GetParam().rules), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Table, RuleChoiceTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and each must be unique.
                           return std::string(info.param.name);
                         });

TEST_F(ForegroundTest, ExceptionLists) {
  struct Case {
    const char* name;
    std::vector<std::u16string> classes, texts, processes;
    std::u16string title;
    bool excepted;
  };
  // Longer than the 63 characters that are kept of a title: the entry of 70 cannot equal the
  // shortened title, while its first 63 characters do.
  const std::u16string longTitle(70, u't');
  const Case cases[] = {
      {"class", {u"Other", u"Foo"}, {}, {}, u"Bar", true},
      {"class differs in case", {u"foo"}, {}, {}, u"Bar", false},
      {"text", {}, {u"Bar"}, {}, u"Bar", true},
      {"process ignores case", {}, {}, {u"APP.exe"}, u"Bar", true},
      {"process with directory", {}, {}, {u"\\Windows\\app.exe"}, u"Bar", false},
      {"empty text entry, untitled window", {}, {u""}, {}, u"", true},
      {"empty text entry, titled window", {}, {u""}, {}, u"Bar", false},
      {"empty process entry", {}, {}, {u""}, u"Bar", false},
      {"full long title", {}, {longTitle}, {}, longTitle, false},
      {"long title cut to 63", {}, {longTitle.substr(0, 63)}, {}, longTitle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(u"Foo", c.title);
    Except(c.classes, c.texts, c.processes);
    // The fallback alone needs no string, so the exception lists cause all the reads here.
    Event({Fallback});
    EXPECT_EQ(excepted_, c.excepted);
  }
}

TEST_F(ForegroundTest, LongTitleRuleComparesTheFirst63Characters) {
  const std::u16string title(70, u't');
  Show(u"Foo", title);
  // The title is cut before the comparison, so the rule with all 70 characters fails and the
  // fallback is chosen.
  EXPECT_EQ(Event({Fallback, Title(title)}), 0);
  EXPECT_EQ(Event({Fallback, Title(title.substr(0, 63))}), 1);
}

TEST_F(ForegroundTest, NothingIsAskedWhenNoListOrRuleNeedsIt) {
  Show(u"Foo", u"Bar");
  EXPECT_EQ(Event({Fallback}), 0);
  // An empty text or an unknown match type rules an entry out before anything is read for it.
  EXPECT_EQ(Event({Fallback, Title(u""), Kind(3, u"Foo")}), 0);
  EXPECT_EQ(cesim::CallCount("GetClassNameW"), 0u);
  EXPECT_EQ(cesim::CallCount("GetWindowTextW"), 0u);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 0u);
}

TEST_F(ForegroundTest, EachIsAskedOncePerEvent) {
  Show(u"Foo", u"Bar");
  // None of the entries or rules matches, so the search goes through all of them. The class, for
  // example, is needed three times, by the list and by two rules, but read once.
  Except({u"X"}, {u"Y"}, {u"z.exe"});
  RuleSpecs rules = {Fallback, Class(u"A"), Title(u"B"), Process(u"c.exe"),
                 Class(u"D"), Title(u"E"), Process(u"f.exe")};
  EXPECT_EQ(Event(rules), 0);
  EXPECT_EQ(cesim::CallCount("GetClassNameW"), 1u);
  EXPECT_EQ(cesim::CallCount("GetWindowTextW"), 1u);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 1u);
  EXPECT_EQ(Event(rules), 0);
  EXPECT_EQ(cesim::CallCount("GetClassNameW"), 2u);
  EXPECT_EQ(cesim::CallCount("GetWindowTextW"), 2u);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 1u) << "the process name is cached";
}

// A read that fails or gives an empty string is not final for the event:
// the next rule that needs the string reads it again.
TEST_F(ForegroundTest, AnEmptyReadIsReadAgainByTheNextRule) {
  struct Case {
    const char* name;
    const char* failing;
    RuleSpecs rules;
    int chosen;
    // Expected calls of `failing`, the failed one included: the first fails and the second
    // succeeds, which makes 2.
    size_t calls;
  };
  const Case cases[] = {
      {"class", "GetClassNameW", {Fallback, Class(u"Foo"), Class(u"Foo")}, 2, 2},
      {"title", "GetWindowTextW", {Fallback, Title(u"Bar"), Title(u"Bar")}, 2, 2},
      {"process", "GetWindowThreadProcessId", {Fallback, Process(u"app.exe"), Process(u"app.exe")}, 2, 2},
      {"class read by the exception list", "GetClassNameW", {Fallback, Class(u"Foo")}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cesim::ClearFailures();
    Show(u"Foo", u"Bar");

    // The row with two rules is the one where the exception list has to make the failing read. Its
    // class entry X causes that read, and rule 1 then reads again and matches. The other rows have
    // no lists, so rule 1 meets the failure and the identical rule 2 matches.
    Except(c.rules.size() == 2 ? std::vector<std::u16string>{u"X"} : std::vector<std::u16string>(), {}, {});
    cesim::Fail(c.failing, 1, false);
    EXPECT_EQ(Event(c.rules), c.chosen);
    // The last row expects 2 calls of GetClassNameW although the first row made 2 already, so the
    // count has to start again between rows.
    EXPECT_EQ(cesim::CallCount(c.failing), c.calls);
  }
}

TEST_F(ForegroundTest, ProcessNameIsCachedByProcessId) {
  const RuleSpecs rules = {Fallback, Process(u"app.exe"), Process(u"other.exe")};
  HWND app = Show(u"Foo", u"Bar");
  EXPECT_EQ(Event(rules), 1);
  EXPECT_EQ(Event(rules), 1);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 1u);

  Show(u"Baz", u"Qux", u"\\Program Files\\other.exe");
  // Another process is in front, so the cached name does not apply and a second snapshot is taken.
  EXPECT_EQ(Event(rules), 2);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 2u);

  // No foreground for one event forgets the name; the process is read again.
  cesim::wm::NoForeground();
  EXPECT_EQ(Event(rules), 0);
  cesim::wm::Bring(app);
  EXPECT_EQ(Event(rules), 1);
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 3u);
}

TEST_F(ForegroundTest, FailedSnapshotMatchesNoProcessAndIsRetried) {
  const RuleSpecs rules = {Fallback, Process(u"app.exe")};
  Show(u"Foo", u"Bar");
  Except({}, {}, {u"app.exe"});
  cesim::Fail("CreateToolhelp32Snapshot", 1, false);
  // The exception list takes the failing snapshot. Only that one call fails, so a second try by
  // the rule would have given 1: a failed snapshot holds for the rest of the event, unlike the
  // failed reads above, and the next event tries again.
  EXPECT_EQ(Event(rules), 0);
  EXPECT_FALSE(excepted_);
  EXPECT_EQ(Event(rules), 1);
  EXPECT_TRUE(excepted_);
}

TEST_F(ForegroundTest, FileNameOfAHundredCharactersIsLeftUnmatched) {
  // 95 letters and the 4 of the extension make 99, the longest name that still matches.
  const std::u16string fits = std::u16string(95, u'a') + u".exe";  // 99 characters
  const std::u16string tooLong = u"b" + fits;                       // 100
  Show(u"Foo", u"Bar", u"\\Windows\\" + fits);
  EXPECT_EQ(Event({Fallback, Process(fits)}), 1);
  Show(u"Foo", u"Bar", u"\\Windows\\" + tooLong);
  EXPECT_EQ(Event({Fallback, Process(tooLong)}), 0);
  EXPECT_EQ(Event({Fallback, Process(tooLong)}), 0);
  // One snapshot for each of the two processes. The second event with the long name takes none,
  // though the name matched nothing.
  EXPECT_EQ(cesim::CallCount("CreateToolhelp32Snapshot"), 2u) << "the process is remembered";
}

}  // namespace
