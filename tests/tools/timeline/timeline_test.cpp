// --timeline's picture, read back as XML: a small scenario's lanes, press
// bars, timeout windows, gestures, injected keys, device marks and script
// changes, each where its time puts it on the axis the picture draws; a
// range; the retail module's picture; the same bytes from the same run.
#include "tools/simulation/run.h"
#include "tools/timeline/svg.h"
#include "tools/timeline/timeline.h"
#include "tools/timeline/timeline_svg.h"
#include "tests/tools/timeline/xml_reader.h"
#include "support/source_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

namespace {

// Camera (2): gestures, Click RunProgram, DoubleClick ToggleWifi, no
// LongPress action; VolUp (3): remapped to VK_UP with auto-repeat.
const char kScript[] =
    "keys Up FUNC Camera VolUp\n"
    "registry\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\n"
    "\"KeyPressTimeout\"=dword:190\n"
    "\"DoubleClickTimeout\"=dword:c8\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\2]\n"
    "\"Active\"=dword:1\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\2\\*]\n"
    "\"ProcessKey\"=dword:1\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\2\\*\\Click]\n"
    "\"ActionType\"=dword:1\n"
    "\"Path\"=\"\\\\Windows\\\\camera.exe\"\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\2\\*\\DoubleClick]\n"
    "\"ActionType\"=dword:7\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3]\n"
    "\"Active\"=dword:1\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\3\\*]\n"
    "\"ProcessKey\"=dword:1\n"
    "\"KeyMode\"=dword:1\n"
    "\"KeyMapCode\"=dword:26\n"
    "\"RepeatKey\"=dword:1\n"
    "\"KeyRepeatInterval\"=dword:64\n"
    "end\n"
    "100 down Camera\n"  // Click when DoubleClickTimeout (200) has passed since the release: 400
    "+100 up Camera\n"
    "1000 down Camera\n"  // DoubleClick at the second press: 1100
    "+50 up Camera\n"
    "+50 down Camera\n"
    "+50 up Camera\n"
    "2000 down Camera\n"  // LongPress at KeyPressTimeout (400): 2400
    "+600 up Camera\n"
    "3000 down Camera\n"  // the Click VolUp's key-down ends: 3100
    "+50 up Camera\n"
    "+50 down VolUp\n"  // VK_UP down at 3100, repeated at 3400 and 3500, up at 3550
    "+450 up VolUp\n"
    "4000 foreground class=\"A&B\" title=\"<Notes>\" process=\"\\Windows\\a&b.exe\"\n"
    "4100 lock on\n"
    "4200 lock off\n";

struct Drawn {
  std::string svg;
  xml::Node root;
};

Drawn Draw(const std::string& module, int64_t from = 0, int64_t to = 0) {
  sim::Script script;
  std::string error;
  EXPECT_TRUE(sim::ParseScript(kScript, "dir/small.sim", &script, &error)) << error;
  sim::RunOptions options;
  options.modulePath = module;
  sim::Outcome outcome = sim::Run(script, options);
  sim::Timeline timeline = sim::CollectTimeline({script, "dir/small.sim", kScript, outcome, false});
  Drawn drawn;
  drawn.svg = sim::TimelineSvg(timeline, to > from ? from : timeline.from, to > from ? to : timeline.to);
  EXPECT_TRUE(xml::Read(drawn.svg, &drawn.root, &error)) << error;
  return drawn;
}

// The picture's own axis: x of a time, from its first and last ticks.
class Axis {
 public:
  explicit Axis(const xml::Node& root) {
    std::vector<const xml::Node*> ticks = root.All("axis-tick");
    EXPECT_GE(ticks.size(), 2u);
    if (ticks.size() < 2) return;
    for (const xml::Node* tick : {ticks.front(), ticks.back()}) {
      const xml::Node *text = tick->Child("text"), *line = tick->Child("line");
      if (!text || !line) {
        ADD_FAILURE() << "a tick without its line and text";
        return;
      }
      times_.push_back(std::stod(text->text));
      xs_.push_back(line->Number("x1"));
    }
  }
  double X(double time) const {
    if (xs_.size() < 2) return NAN;
    return xs_[0] + (time - times_[0]) * (xs_[1] - xs_[0]) / (times_[1] - times_[0]);
  }

 private:
  std::vector<double> times_, xs_;
};

const xml::Node* ById(const xml::Node& node, const std::string& id) {
  if (node.Attribute("id") == id) return &node;
  for (const xml::Node& child : node.children)
    if (const xml::Node* found = ById(child, id)) return found;
  return nullptr;
}

// The band of a lane: its top and bottom.
std::pair<double, double> Band(const xml::Node& root, const std::string& lane) {
  for (const xml::Node* band : root.All("band"))
    if (band->Attribute("data-lane") == lane) return {band->Number("y"), band->Number("y") + band->Number("height")};
  ADD_FAILURE() << "no band for " << lane;
  return {0, 0};
}

// The spans [x, x + width] of a lane's elements of a class, in time order.
std::vector<std::pair<double, double>> Spans(const xml::Node& lane, const std::string& cls) {
  std::vector<std::pair<double, double>> spans;
  for (const xml::Node* rect : lane.All(cls))
    spans.push_back({rect->Number("x"), rect->Number("x") + rect->Number("width")});
  return spans;
}

// The x of a mark: its line's x1 (the stem of a labelled mark).
double MarkX(const xml::Node& mark) {
  if (mark.name == "line") return mark.Number("x1");
  for (const xml::Node* stem : mark.All("stem")) return stem->Number("x1");
  return NAN;
}

std::string Label(const xml::Node& mark) {
  const xml::Node* text = mark.Child("text");
  return text ? text->text : "";
}

std::string Title(const xml::Node& element) {
  const xml::Node* title = element.Child("title");
  return title ? title->text : "";
}

// The coordinates are written to a tenth of a pixel.
constexpr double kTenth = 0.051;

void ExpectSpans(const xml::Node& lane, const std::string& cls, const Axis& axis,
                 const std::vector<std::pair<int64_t, int64_t>>& times) {
  std::vector<std::pair<double, double>> spans = Spans(lane, cls);
  ASSERT_EQ(spans.size(), times.size()) << cls;
  for (size_t i = 0; i < times.size(); i++) {
    EXPECT_NEAR(spans[i].first, axis.X((double)times[i].first), kTenth) << cls << " " << i;
    EXPECT_NEAR(spans[i].second, axis.X((double)times[i].second), kTenth) << cls << " " << i;
  }
}

TEST(TimelineTest, LanesBarsWindowsAndMarksStandAtTheirTimes) {
  Drawn drawn = Draw(TAPMUX_EXPLAIN_MODULE_PATH);
  const xml::Node& root = drawn.root;
  Axis axis(root);
  EXPECT_NE(drawn.svg.find("small.sim: 0 to 4210 ms"), std::string::npos);
  EXPECT_NE(drawn.svg.find("KeyPressTimeout 400 ms, DoubleClickTimeout 200 ms"), std::string::npos);

  // A lane for each key that was pressed, none for the others.
  EXPECT_EQ(ById(root, "key-0"), nullptr);
  EXPECT_EQ(ById(root, "key-1"), nullptr);
  const xml::Node* camera = ById(root, "key-2");
  const xml::Node* volUp = ById(root, "key-3");
  ASSERT_TRUE(camera && volUp && ById(root, "device") && ById(root, "script"));
  EXPECT_EQ(camera->All("lane-name")[0]->text, "Camera");

  // Presses from key-down to key-up, inside their lane's band.
  ExpectSpans(*camera, "press", axis, {{100, 200}, {1000, 1050}, {1100, 1150}, {2000, 2600}, {3000, 3050}});
  ExpectSpans(*volUp, "press", axis, {{3100, 3550}});
  auto [top, bottom] = Band(root, "key-2");
  for (const xml::Node* press : camera->All("press")) {
    EXPECT_TRUE(press->Is("taken"));
    EXPECT_GT(press->Number("y"), top);
    EXPECT_LT(press->Number("y") + press->Number("height"), bottom);
  }
  EXPECT_EQ(Title(*camera->All("press")[0]),
            "100 KeyTrap(1, 2) = 0  # Camera down, taken\n"
            "100 # Keys\\2: the rule \"*\"\n"
            "100 # gestures: a sequence opens, taken\n"
            "200 KeyTrap(2, 2) = 0  # Camera up, taken\n"
            "200 # Keys\\2: rule \"*\", kept from the open sequence\n"
            "200 # gestures: the release is recorded, taken");

  // KeyPressTimeout after each key-down of a sequence, DoubleClickTimeout
  // after each key-up, each to where its sequence ended if that was sooner.
  ExpectSpans(*camera, "press-window", axis, {{100, 400}, {1000, 1100}, {2000, 2400}, {3000, 3100}});
  ExpectSpans(*camera, "release-window", axis, {{200, 400}, {1050, 1100}, {3050, 3100}});
  EXPECT_TRUE(volUp->All("press-window").empty());

  // Each gesture at the moment the module recognised it, with its action.
  struct Expected {
    int64_t time;
    const char* label;
    bool closed;
  };
  std::vector<Expected> gestures = {{400, "Click: RunProgram", false},
                                    {1100, "DoubleClick: ToggleWifi", false},
                                    {2400, "LongPress: no action", false},
                                    {3100, "Click (VolUp down): RunProgram", true}};
  std::vector<const xml::Node*> marks = camera->All("gesture");
  ASSERT_EQ(marks.size(), gestures.size());
  std::sort(marks.begin(), marks.end(), [](auto* a, auto* b) { return MarkX(*a) < MarkX(*b); });
  for (size_t i = 0; i < gestures.size(); i++) {
    EXPECT_NEAR(MarkX(*marks[i]), axis.X((double)gestures[i].time), kTenth) << gestures[i].label;
    EXPECT_EQ(Label(*marks[i]), gestures[i].label);
    EXPECT_EQ(marks[i]->Is("closed"), gestures[i].closed) << gestures[i].label;
  }
  EXPECT_EQ(Title(*marks[0]),
            "400 # Keys\\2: Click (no second press within DoubleClickTimeout, 200 ms): runs RunProgram");
  // The sequence VolUp's key-down ended: a line from VolUp's bar to Camera's.
  std::vector<const xml::Node*> closers = root.All("closer");
  ASSERT_EQ(closers.size(), 1u);
  EXPECT_NEAR(closers[0]->Number("x1"), axis.X(3100), kTenth);
  EXPECT_GT(closers[0]->Number("y1"), Band(root, "key-3").first);
  EXPECT_LT(closers[0]->Number("y2"), Band(root, "key-2").second);

  // The remapped key's injected key: down, the auto-repeats, up.
  std::vector<std::pair<const char*, std::vector<int64_t>>> ticks = {
      {"injected-down", {3100}}, {"repeat", {3400, 3500}}, {"injected-up", {3550}}};
  for (auto& [cls, times] : ticks) {
    std::vector<const xml::Node*> found = volUp->All(cls);
    ASSERT_EQ(found.size(), times.size()) << cls;
    for (size_t i = 0; i < times.size(); i++) EXPECT_NEAR(MarkX(*found[i]), axis.X((double)times[i]), kTenth) << cls;
  }
  EXPECT_EQ(Label(*volUp->All("injected-key")[0]), "VK_UP");

  // What the device did: the programs the Clicks started.
  std::vector<const xml::Node*> device;
  for (const xml::Node* mark : ById(root, "device")->All("mark"))
    if (Label(*mark) == "camera.exe") device.push_back(mark);
  ASSERT_EQ(device.size(), 2u);
  EXPECT_NEAR(MarkX(*device[0]), axis.X(400), kTenth);
  EXPECT_NEAR(MarkX(*device[1]), axis.X(3100), kTenth);
  EXPECT_EQ(Title(*device[0]),
            "400 ShellExecuteEx({lpVerb=\"Open\", lpFile=\"\\Windows\\camera.exe\", lpParameters=NULL, nShow=1})");

  // What the script changed: the foreground (its text as written) and the lock.
  const xml::Node* script = ById(root, "script");
  std::vector<const xml::Node*> foreground = script->All("foreground");
  ASSERT_EQ(foreground.size(), 2u);
  EXPECT_NEAR(foreground[1]->Number("x"), axis.X(4000), kTenth);
  EXPECT_EQ(Title(*foreground[1]),
            "small.sim:36: 4000 foreground class=\"A&B\" title=\"<Notes>\" process=\"\\Windows\\a&b.exe\"");
  EXPECT_EQ(script->All("foreground-name")[1]->text.substr(0, 4), "a&b.");
  ExpectSpans(*script, "locked", axis, {{4100, 4200}});
}

TEST(TimelineTest, ARangeDrawsWhatLiesInItOnItsOwnAxis) {
  Drawn drawn = Draw(TAPMUX_EXPLAIN_MODULE_PATH, 900, 1200);
  Axis axis(drawn.root);
  EXPECT_NE(drawn.svg.find("small.sim: 900 to 1200 ms"), std::string::npos);
  EXPECT_EQ(ById(drawn.root, "key-3"), nullptr);  // VolUp is pressed later
  const xml::Node* camera = ById(drawn.root, "key-2");
  ASSERT_NE(camera, nullptr);
  ExpectSpans(*camera, "press", axis, {{1000, 1050}, {1100, 1150}});
  ExpectSpans(*camera, "press-window", axis, {{1000, 1100}});
  ASSERT_EQ(camera->All("gesture").size(), 1u);
  EXPECT_EQ(Label(*camera->All("gesture")[0]), "DoubleClick: ToggleWifi");
  // The plot keeps its width: 300 ms over 800 px.
  EXPECT_NEAR(axis.X(1200) - axis.X(900), 800, kTenth);
}

TEST(TimelineTest, TheRetailModuleLeavesTheTraceAlone) {
  Drawn drawn = Draw(TAPMUX_RETAIL_MODULE_PATH);
  Axis axis(drawn.root);
  EXPECT_NE(drawn.svg.find("The module wrote no notes"), std::string::npos);
  ExpectSpans(*ById(drawn.root, "key-2"), "press", axis,
              {{100, 200}, {1000, 1050}, {1100, 1150}, {2000, 2600}, {3000, 3050}});
  for (const char* cls : {"gesture", "press-window", "release-window", "injected-down", "repeat", "closer"})
    EXPECT_TRUE(drawn.root.All(cls).empty()) << cls;
  // The injected keys are the device's, unattributed.
  bool injected = false;
  for (const xml::Node* mark : ById(drawn.root, "device")->All("mark"))
    injected = injected || Label(*mark) == "VK_UP down";
  EXPECT_TRUE(injected);
}

TEST(TimelineTest, TheSameRunDrawsTheSameBytes) {
  EXPECT_EQ(Draw(TAPMUX_EXPLAIN_MODULE_PATH).svg, Draw(TAPMUX_EXPLAIN_MODULE_PATH).svg);
}

TEST(TimelineTest, NumbersAndText) {
  struct Case {
    int64_t tenths;
    const char* px;
  };
  for (const Case& c : std::vector<Case>{{0, "0"}, {120, "12"}, {125, "12.5"}, {-5, "-0.5"}, {-130, "-13"}})
    EXPECT_EQ(svg::Px(c.tenths), c.px) << c.tenths;
  EXPECT_EQ(svg::Escape("a<b>&\"c\"\x01\n"), "a&lt;b&gt;&amp;&quot;c&quot;\n");
  EXPECT_EQ(svg::TextWidth("FN+6 \xc2\xb0", 10), 6 * 60);  // characters, not bytes
}

TEST(TimelineTest, Ranges) {
  struct Case {
    const char* text;
    bool ok;
    int64_t from, to;
  };
  for (const Case& c : std::vector<Case>{{"0..100", true, 0, 100},
                                         {"-2001..5", true, -2001, 5},
                                         {"100..100", false, 0, 0},
                                         {"0..9223372036854775807", true, 0, INT64_MAX},
                                         {"0..9223372036854775808", false, 0, 0},
                                         {"200..100", false, 0, 0},
                                         {"100", false, 0, 0},
                                         {"a..b", false, 0, 0},
                                         {"1..2ms", false, 0, 0}}) {
    int64_t from = 0, to = 0;
    std::string error;
    EXPECT_EQ(sim::ReadTimeRange(c.text, &from, &to, &error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(from, c.from) << c.text;
      EXPECT_EQ(to, c.to) << c.text;
    }
  }
}

// A range is checked against the run: the part within it is drawn, and one
// that misses it altogether is refused.
TEST(TimelineTest, ARangeIsTakenWithinTheRun) {
  sim::Timeline run;
  run.from = 0;
  run.to = 7150;
  struct Case {
    int64_t from, to;
    bool ok;
    int64_t drawnFrom, drawnTo;
  };
  for (const Case& c : std::vector<Case>{{900, 1300, true, 900, 1300},
                                         {-2001, 500, true, 0, 500},
                                         {0, INT64_MAX, true, 0, 7150},
                                         {7150, 9000, false, 0, 0},
                                         {INT64_MIN, 0, false, 0, 0}}) {
    int64_t from = c.from, to = c.to;
    std::string error;
    EXPECT_EQ(sim::RangeInRun(run, &from, &to, &error), c.ok) << c.from << ".." << c.to;
    if (c.ok) EXPECT_EQ(std::make_pair(from, to), std::make_pair(c.drawnFrom, c.drawnTo));
    else EXPECT_NE(error.find("lies outside the run, which goes from 0 to 7150 ms"), std::string::npos) << error;
  }
}

// However long the span, the picture keeps a bounded size: 20 ms a pixel up
// to 16,000 px, then more milliseconds a pixel, said beside the axis, and
// ticks at least 70 px apart.
TEST(TimelineTest, ALongSpanKeepsTheWidthBounded) {
  sim::Timeline timeline;
  timeline.script = "long.sim";
  timeline.explained = true;
  sim::KeyLane lane;
  lane.key = 1;
  lane.name = "Camera";
  lane.presses.push_back({4294967000, 4294967290, true, true, false, {"4294967000 KeyTrap(1, 1) = 0"}});
  timeline.keys.push_back(lane);
  struct Case {
    int64_t to;
    double width;
    const char* scale;  // "" when the usual scale holds
  };
  for (const Case& c : std::vector<Case>{{16000, 800, ""},
                                         {320000, 16000, ""},
                                         {4294967290, 16000, "1 px: 268436 ms"},
                                         {INT64_MAX, 16000, "1 px: 68719477 ms"}}) {
    std::string svg = sim::TimelineSvg(timeline, 0, c.to), error;
    xml::Node root;
    ASSERT_TRUE(xml::Read(svg, &root, &error)) << error;
    Axis axis(root);
    EXPECT_NEAR(axis.X((double)std::min<int64_t>(c.to, int64_t{1} << 40)) - axis.X(0), c.width, 1) << c.to;
    EXPECT_LE(root.All("axis-tick").size(), (size_t)c.width / 70 + 2) << c.to;
    std::vector<const xml::Node*> scale = root.All("axis-scale");
    EXPECT_EQ(scale.empty() ? std::string() : scale[0]->text, c.scale) << c.to;
    EXPECT_LT(svg.size(), 100000u) << c.to;
  }
}

// The bundled example's picture (docs/tapmux-sim.md): no two texts overlap (each as wide as the
// monospaced font makes it, 0.6 em a character, from its baseline up).
TEST(TimelineTest, TheExamplePictureHasNoTextOverTheOther) {
  std::string text = SourceFile("docs/timeline-example.svg");
  xml::Node root;
  std::string error;
  ASSERT_TRUE(xml::Read(text, &root, &error)) << error;
  struct Box {
    double left, right, top, bottom;
    std::string text;
  };
  std::vector<Box> boxes;
  std::function<void(const xml::Node&, double)> collect = [&](const xml::Node& node, double size) {
    if (node.Has("font-size")) size = node.Number("font-size");
    if (node.name == "text") {
      double width = (double)svg::TextWidth(node.text, 10) / 100 * size, x = node.Number("x"), y = node.Number("y");
      std::string anchor = node.Attribute("text-anchor");
      double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
      boxes.push_back({left, left + width, y - size * 0.8, y + size * 0.2, node.text});
    }
    for (const xml::Node& child : node.children) collect(child, size);
  };
  collect(root, 0);
  ASSERT_GT(boxes.size(), 40u);
  for (size_t i = 0; i < boxes.size(); i++)
    for (size_t j = i + 1; j < boxes.size(); j++) {
      const Box &a = boxes[i], &b = boxes[j];
      bool meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      EXPECT_FALSE(meet) << "\"" << a.text << "\" and \"" << b.text << "\"";
    }
}

// The reader the tests above rely on refuses what is not well-formed.
TEST(XmlReaderTest, ReadsWellFormedTextAndRefusesTheRest) {
  xml::Node root;
  std::string error;
  ASSERT_TRUE(
      xml::Read("<?xml version=\"1.0\"?>\n<!-- c --><a x='1' y=\"&lt;&amp;&#65;&#x42;\">t<b/>u</a>\n", &root, &error))
      << error;
  EXPECT_EQ(root.name, "a");
  EXPECT_EQ(root.Attribute("y"), "<&AB");
  EXPECT_EQ(root.text, "tu");
  ASSERT_EQ(root.children.size(), 1u);
  for (const char* bad :
       {"<a><b></a></b>", "<a x=1/>", "<a/><b/>", "<a>&nbsp;</a>", "<a x=\"1\" x=\"2\"/>", "<a>", "<a>x < y</a>"})
    EXPECT_FALSE(xml::Read(bad, &root, &error)) << bad;
}

}  // namespace

// The foreground lane follows what the module does to windows as well as
// the script's lines: a window it closes leaves the front to the one behind
// it, as one it minimises does (the module minimises one that ignores
// WM_CLOSE), and one it brings forward takes it. A typed text is one mark,
// labelled with its text.
TEST(TimelineTest, TheForegroundFollowsTheModuleAndTypedTextShowsItsText) {
  auto action = [](int key, const std::string& values) {
    std::string k = "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Keys\\" + std::to_string(key);
    return k + "]\n\"Active\"=dword:1\n" + k + "\\*]\n\"ProcessKey\"=dword:1\n" + k + "\\*\\Click]\n" + values;
  };
  std::string text = "keys Up Down Left Right Action\nregistry\n" + action(0, "\"ActionType\"=dword:5\n") +
                     action(1, "\"ActionType\"=dword:5\n\"Minimize\"=dword:1\n") +
                     action(2, "\"ActionType\"=dword:4\n\"Class\"=\"A\"\n") +
                     action(3, "\"ActionType\"=dword:3\n\"Method\"=dword:1\n\"Text\"=\"hi\"\n") +
                     "end\n"
                     "100 foreground class=\"A\" title=\"a\" process=\"\\Windows\\a.exe\"\n"
                     "200 foreground class=\"B\" title=\"b\" process=\"\\Windows\\b.exe\"\n"
                     "300 down Up\n+10 up Up\n"
                     "400 foreground class=\"C\" title=\"c\" process=\"\\Windows\\c.exe\"\n"
                     "500 down Down\n+10 up Down\n"
                     "600 foreground class=\"D\" title=\"d\" process=\"\\Windows\\d.exe\"\n"
                     "700 down Left\n+10 up Left\n"
                     "750 foreground class=\"E\" title=\"e\" process=\"\\Windows\\e.exe\" ignores-close\n"
                     "800 down Up\n+10 up Up\n"
                     "900 down Right\n+10 up Right\n";
  sim::Script script;
  std::string error;
  ASSERT_TRUE(sim::ParseScript(text, "windows.sim", &script, &error)) << error;
  sim::RunOptions options;
  options.modulePath = TAPMUX_EXPLAIN_MODULE_PATH;
  sim::Outcome outcome = sim::Run(script, options);
  sim::Timeline timeline = sim::CollectTimeline({script, "windows.sim", text, outcome, false});
  std::vector<std::pair<int64_t, std::string>> fronts;
  for (const sim::Span& span : timeline.changes.foreground) fronts.push_back({span.from, span.label});
  EXPECT_EQ(fronts, (std::vector<std::pair<int64_t, std::string>>{{INT64_MIN, "shell32.exe"},
                                                                   {100, "a.exe"},
                                                                   {200, "b.exe"},
                                                                   {310, "a.exe"},
                                                                   {400, "c.exe"},
                                                                   {510, "a.exe"},
                                                                   {600, "d.exe"},
                                                                   {710, "a.exe"},
                                                                   {750, "e.exe"},
                                                                   {810, "a.exe"}}));
  bool typed = false;
  for (const sim::Mark& mark : timeline.device) typed = typed || (mark.time == 910 && mark.label == "types \"hi\"");
  EXPECT_TRUE(typed);
}
