/*
 * Draws a collected timeline as one SVG picture for a chosen range of script time. The range is
 * bounded first, then a scale maps times to x while each lane works out its height from the label
 * rows it needs and passes it back, so that the next lane starts below. Lanes are written to
 * buffers of their own before the document is opened, because the picture's height, the grid's
 * length and the lines between lanes depend on where the lanes ended up. Drawing a key's lane also
 * records where its bars lie, which the lines between lanes read afterwards, so the lanes have to
 * come first.
 */
#include "tools/timeline/timeline_svg.h"

#include "tools/timeline/svg.h"

#include <algorithm>
#include <map>

namespace sim {
namespace {

using svg::Attributes;
using svg::Px;

// The layout, in pixels; coordinates are kept in tenths of a pixel.
constexpr int64_t kMargin = 12, kNames = 132, kRight = 16;
// The two width rules meet without a jump: 16000 ms at 20 ms a pixel is 800 px, the same as the
// fixed width for shorter runs. Changing one of these three numbers alone would break that.
constexpr int64_t kPlotWidth = 800, kLongRun = 16000, kLongMsPerPx = 20;
// The widest plot, 320 s at 20 ms a pixel: a longer span takes more
// milliseconds a pixel, so that the picture's size stays bounded.
constexpr int64_t kMaxPlotWidth = 16000;
// The longest span drawn, far past any run, so that no coordinate overflows.
constexpr int64_t kMaxSpan = int64_t{1} << 40;
// Labels are measured with kFont in PlaceLabels and drawn at the font size set on the root
// element, which is kFont too. The two must agree or labels would overlap.
constexpr int kFont = 12, kSmall = 11;
constexpr int64_t kRow = 15;       // a row of labels
constexpr size_t kMaxRows = 5;     // more labels than these rows hold are left to the hover
constexpr int64_t kLabelGap = 60;  // between labels of a row, in tenths
constexpr int64_t kPad = 6;        // above and below a lane's content
constexpr int64_t kWindow = 7, kBar = 14, kStateRow = 16;
constexpr int64_t kAxisTop = 50, kLanesTop = 74;

const char kFontFamily[] = "DejaVu Sans Mono, Menlo, Consolas, monospace";
const char kInk[] = "#1b1f24", kQuiet[] = "#5d6d7e", kGrid[] = "#dde2e8", kWhite[] = "#ffffff";
const char kTaken[] = "#2e6db4", kFnPress[] = "#138d75", kPressWindow[] = "#f5c26b", kReleaseWindow[] = "#a9cce3";
const char kGestureInk[] = "#c0392b", kInjected[] = "#7d3c98", kHost[] = "#616a6b", kPulse[] = "#d35400";
const char kDeviceInk[] = "#34495e", kLocked[] = "#f1948a", kFnLayer[] = "#a2d9ce", kLearning[] = "#f7dc6f";
const char* const kBands[2] = {"#f3f5f8", "#ffffff"};
const char* const kForeground[2] = {"#d6dde6", "#eaeef3"};

// Pixels as an attribute.
std::string P(int64_t px) { return Px(px * 10); }

// The newline goes before a line rather than after it, so the text has no trailing newline, and an
// empty hover gives an empty string.
std::string Joined(const Hover& hover) {
  std::string out;
  for (auto& line : hover) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// Script time to x, in tenths of a pixel: the plot's left edge at `from`.
class Scale {
 public:
  // The span must be at least 1 ms, since X divides by it; TimelineSvg sees to that. Past 16 s the
  // width is rounded up to a whole pixel: 16001 ms gives 801 px.
  Scale(int64_t from, int64_t to) : from_(from), to_(to) {
    int64_t span = to - from;
    width_ = span <= kLongRun ? kPlotWidth : std::min((span + kLongMsPerPx - 1) / kLongMsPerPx, kMaxPlotWidth);
  }
  // Milliseconds a pixel when the span is so long that the plot, at its
  // widest, takes more than the usual 20 ms a pixel; 0 otherwise.
  int64_t Compressed() const {
    // Rounded up, so that a span just past the widest plot is already reported: 320001 ms on 16000
    // px gives 21. A span of 640000 ms gives 40, and one of 16000 ms on 800 px gives 20, which is
    // reported as 0.
    int64_t span = to_ - from_, perPixel = (span + width_ - 1) / width_;
    return perPixel > kLongMsPerPx ? perPixel : 0;
  }
  int64_t X(int64_t time) const {
    // Times outside the range land on the plot's edge, so a span that straddles the range is drawn
    // cut off there. A single moment outside would land on the edge as well, so callers test Holds
    // before drawing one.
    time = std::min(std::max(time, from_), to_);
    int64_t span = to_ - from_;
    // Doubling both sides and adding the span rounds to the nearest tenth instead of down. With a
    // range of 0 to 1000 ms, 500 ms is (500 * 800 * 20 + 1000) / 2000 = 4000 tenths right of the
    // left edge at 1440, so x is 544.0 px. With the span capped at 2^40 ms and the width at 16000
    // px the product stays below 2^59.
    return Left() + ((time - from_) * width_ * 20 + span) / (2 * span);
  }
  bool Holds(int64_t time) const { return time >= from_ && time <= to_; }
  // Both ends count, so a span that only touches the range's edge is drawn, at the least width
  // Extent gives it.
  bool Meets(int64_t a, int64_t b) const { return b >= from_ && a <= to_; }
  int64_t Left() const { return (kMargin + kNames) * 10; }
  int64_t Right() const { return Left() + width_ * 10; }
  int64_t Width() const { return width_; }
  int64_t From() const { return from_; }
  int64_t To() const { return to_; }

 private:
  int64_t from_, to_, width_;
};

// A label above a lane's content, at its mark's x.
struct LabelItem {
  int64_t time;
  std::string text;
  // PlaceLabels reorders the labels, so this index is the way back to the element with the hover
  // text. In a key's lane it points into the gestures or the ticks, depending on `kind`.
  size_t index;        // of its element in the lane
  int kind = 0;        // which of the lane's elements
  size_t row = 0;      // 0 nearest to the content
  int64_t x = 0;       // where the text starts, in tenths
  bool shown = false;  // false: no row had room
};

// Places labels in rows, the latest first: each starts just right of its
// mark, or as far right as the plot lets it. It takes the first row where
// it meets neither another label nor a stem and where no label in the rows
// below stands over its own mark, so that its stem, down to the content,
// crosses none; where there is no such row, the first where it fits.
// Leaves the labels in time order; returns the rows taken.
int64_t PlaceLabels(std::vector<LabelItem>* labels, const Scale& scale) {
  // Text runs to the right of its mark, so an earlier label can collide with later ones. Going
  // from the latest back means those are already in place when a row is chosen.
  std::stable_sort(labels->begin(), labels->end(),
                   [](const LabelItem& a, const LabelItem& b) { return a.time > b.time; });
  typedef std::vector<std::pair<int64_t, int64_t>> Spans;
  struct Row {
    Spans labels, stems;  // the stems of labels above that pass through
  };
  // Half-open intervals with a gap: two that touch exactly do not meet when the gap is 0, and
  // labels of one row need at least kLabelGap between them.
  auto meets = [](const Spans& spans, int64_t start, int64_t end, int64_t gap) {
    for (auto& [a, b] : spans)
      if (start < b + gap && a < end + gap) return true;
    return false;
  };
  std::vector<Row> rows(kMaxRows);
  size_t used = 0;
  for (LabelItem& label : *labels) {
    int64_t mark = scale.X(label.time), width = svg::TextWidth(label.text, kFont);
    // The text starts 3 px right of the mark and is pulled left when it would pass the plot's
    // right edge. The left edge wins last, so a text wider than the plot starts there and runs
    // over on the right.
    int64_t start = std::max(std::min(mark + 30, scale.Right() - width), scale.Left());
    auto fits = [&](size_t r) {
      return !meets(rows[r].labels, start, start + width, kLabelGap) && !meets(rows[r].stems, start, start + width, 0);
    };
    size_t row = 0;
    // `clear` holds while no label in the rows already passed covers the mark, give or take 1 px.
    // Say a later label takes 5770 to 6770 in row 0, and a label 1000 wide has its mark at 5440:
    // its text would be 5470 to 6470, which collides there, but its mark is uncovered, so it goes
    // to row 1.
    for (bool clear = true; row < kMaxRows && !(clear && fits(row)); row++)
      clear = clear && !meets(rows[row].labels, mark - 10, mark + 10, 0);
    // The fallback gives up on a clean stem: the label's line may cross text below it, but the
    // label is still readable. It ends as soon as `row` is set.
    for (size_t r = 0; row == kMaxRows && r < kMaxRows; r++)
      if (fits(r)) row = r;
    // The label stays in the list with `shown` false, so that its mark still gets a short stem and
    // its hover. It does not count towards the rows used.
    if (row == kMaxRows) continue;
    rows[row].labels.push_back({start, start + width});
    // Reserves the stem's path through the rows beneath, so that labels placed later in this loop
    // do not write across it.
    for (size_t below = 0; below < row; below++) rows[below].stems.push_back({mark - 10, mark + 10});
    label.row = row;
    label.x = start;
    label.shown = true;
    used = std::max(used, row + 1);
  }
  // Turns latest first back into time order. Labels with equal times come out in the reverse of
  // the order they came in.
  std::reverse(labels->begin(), labels->end());
  return (int64_t)used;
}

// The text cut to `px` pixels at `size`, "~" marking the cut; "" when
// fewer than three characters would be left.
std::string Fit(const std::string& text, int64_t px, int size) {
  // TextWidth answers in tenths of a pixel, hence the factor. A limit below zero, which SpanRow
  // passes for very narrow spans, fits nothing and ends in an empty string.
  if (svg::TextWidth(text, size) <= px * 10) return text;
  std::string cut;
  for (size_t i = 0; i < text.size(); i++) {
    // Steps over a whole UTF-8 character, since bytes of the form 10xxxxxx continue the one
    // before. Cutting between them would leave invalid text in the picture.
    size_t length = 1;
    while (i + length < text.size() && ((unsigned char)text[i + length] & 0xC0) == 0x80) length++;
    if (svg::TextWidth(cut + text.substr(i, length) + "~", size) > px * 10) break;
    cut += text.substr(i, length);
    i += length - 1;
  }
  return cut.size() < 3 ? "" : cut + "~";
}

// Gives for instance "LongPress (Camera down): RunProgram" when another key ended the sequence, or
// "Click: no action" when the rule has none.
std::string GestureText(const Gesture& g) {
  return g.gesture + (g.closedBy >= 0 ? " (" + g.closerName + " down)" : "") + ": " +
         (g.action.empty() ? "no action" : g.action);
}

// Holds the state of one picture: the lanes and their bands pile up in two buffers while the
// layout runs from top to bottom. An instance therefore serves for a single call of Svg, and the
// timeline it refers to must outlive it.
class Drawing {
 public:
  Drawing(const Timeline& timeline, int64_t from, int64_t to)
      : t_(timeline), scale_(from, to), width_(kMargin + kNames + scale_.Width() + kRight), bands_(2), lanes_(1) {}

  std::string Svg() {
    int64_t y = kLanesTop;
    int band = 0;
    // Key lanes outside the range take neither height nor a band, so the shading keeps alternating
    // between the lanes that are drawn.
    for (const KeyLane& lane : t_.keys)
      if (Shown(lane)) y += KeyLaneAt(lane, y, band++);
    y += DeviceLane(y, band++);
    y += ScriptChanges(y, band++);
    int64_t lanesBottom = y;
    // These are filled before the document opens because its height attribute needs the legend's
    // bottom. Closers has to come after the key lanes, which fill barMiddle_.
    svg::Writer closers(1), legend(1);
    Closers(closers);
    int64_t height = Legend(legend, lanesBottom + 12) + kMargin;

    svg::Writer out;
    std::string w = std::to_string(width_), h = std::to_string(height);
    out.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                     {"width", w},
                     {"height", h},
                     {"viewBox", "0 0 " + w + " " + h},
                     {"font-family", kFontFamily},
                     {"font-size", std::to_string(kFont)},
                     {"fill", kInk}});
    out.Element("title", {}, "tapmux-sim timeline of " + t_.script);
    out.Leaf("rect", {{"class", "background"}, {"width", w}, {"height", h}, {"fill", kWhite}});
    Header(out);
    // SVG paints in document order: the bands first, so that the grid shows on top of them, then
    // the lanes over the grid, and the lines between lanes over those.
    out.Open("g", {{"class", "bands"}});
    out.Append(bands_.Done());
    out.Close();
    Axis(out, lanesBottom);
    out.Append(lanes_.Done());
    out.Append(closers.Done());
    out.Append(legend.Done());
    out.Close();
    return out.Done();
  }

 private:
  // A key lane is left out when nothing of it falls into the range. It then has no entry in
  // barMiddle_ either, which Closers relies on.
  bool Shown(const KeyLane& lane) const {
    for (auto& p : lane.presses)
      if (scale_.Meets(p.down, p.up)) return true;
    for (auto* windows : {&lane.pressWindows, &lane.releaseWindows})
      for (auto& w : *windows)
        if (scale_.Meets(w.from, w.to)) return true;
    for (auto& tick : lane.ticks)
      if (scale_.Holds(tick.time)) return true;
    for (auto& g : lane.gestures)
      if (scale_.Holds(g.time)) return true;
    return false;
  }

  // The lane's shading behind the grid, and its group with its names.
  void OpenLane(const std::string& id, const std::string& cls, int64_t y, int64_t height, int band,
                const std::string& name, const std::string& detail) {
    // The band goes to a buffer of its own, since it must lie under the grid while the lane lies
    // over it; data-lane carries the group's id to tie them together. The group opened below stays
    // open, and the caller closes it once the lane's content is written.
    bands_.Leaf("rect", {{"class", "band"},
                         {"data-lane", id},
                         {"x", "0"},
                         {"y", P(y)},
                         {"width", std::to_string(width_)},
                         {"height", P(height)},
                         {"fill", kBands[band % 2]}});
    lanes_.Open("g", {{"id", id}, {"class", "lane " + cls}});
    lanes_.Text(
        {{"class", "lane-name"}, {"x", P(kMargin)}, {"y", P(y + 18)}, {"font-size", "13"}, {"font-weight", "bold"}},
        Fit(name, kNames - 8, 13));
    if (!detail.empty())
      lanes_.Text({{"class", "lane-detail"},
                   {"x", P(kMargin)},
                   {"y", P(y + 32)},
                   {"font-size", std::to_string(kSmall)},
                   {"fill", kQuiet}},
                  detail);
  }

  // x and width of [from, to], at least `least` tenths wide.
  Attributes Extent(int64_t from, int64_t to, int64_t least = 10) const {
    // The least width keeps a span visible when it is shorter than a pixel: 1 ms in a run of 16 s
    // is half a tenth of a pixel. At the plot's right edge the widened rectangle reaches a little
    // past it.
    int64_t x = scale_.X(from), width = std::max(scale_.X(to) - x, least);
    return {{"x", Px(x)}, {"width", Px(width)}};
  }

  void Rect(const std::string& cls, int64_t from, int64_t to, int64_t y, int64_t height, Attributes paint,
            const Hover& hover, int64_t least = 10) {
    Attributes a = {{"class", cls}};
    for (auto& item : Extent(from, to, least)) a.push_back(item);
    a.push_back({"y", P(y)});
    a.push_back({"height", P(height)});
    a.insert(a.end(), paint.begin(), paint.end());
    lanes_.Leaf("rect", a, Joined(hover));
  }

  // Rows count upwards from the content: with the content at 100, row 0 has its baseline at 96 and
  // row 2 at 66.
  static int64_t Baseline(int64_t contentTop, size_t row) { return contentTop - 4 - (int64_t)row * kRow; }

  // A label with the line from its row down to `bottom`, in a group of its
  // own; a label without room has its line from `contentTop` alone.
  void Labelled(const std::string& cls, const LabelItem& label, int64_t contentTop, int64_t bottom, const char* ink,
                const Hover& hover, bool dashed = false) {
    int64_t x = scale_.X(label.time), baseline = Baseline(contentTop, label.row);
    // The group is left open so that the caller can add to it, as KeyLaneAt does with a gesture's
    // diamond. Each caller must close it.
    lanes_.Open("g", {{"class", cls}}, Joined(hover));
    // A label moved left of its mark has its stem end beneath it.
    int64_t top = !label.shown ? contentTop * 10 : label.x < x ? baseline * 10 + 30 : baseline * 10 - 100;
    Attributes stem = {{"class", "stem"}, {"x1", Px(x)},     {"y1", Px(top)},
                       {"x2", Px(x)},     {"y2", P(bottom)}, {"stroke", ink}};
    if (dashed) stem.push_back({"stroke-dasharray", "3 2"});
    lanes_.Leaf("line", stem);
    if (label.shown) lanes_.Text({{"x", Px(label.x)}, {"y", P(baseline)}, {"fill", ink}}, label.text);
  }

  int64_t KeyLaneAt(const KeyLane& lane, int64_t y, int band) {
    // Gestures and injected keys share the rows above the bar, so they are placed together; the
    // kind tells later which list an index belongs to.
    enum { kGesture, kInjectedKey };
    std::vector<LabelItem> labels;
    for (size_t i = 0; i < lane.gestures.size(); i++)
      if (scale_.Holds(lane.gestures[i].time))
        labels.push_back({lane.gestures[i].time, GestureText(lane.gestures[i]), i, kGesture});
    for (size_t i = 0; i < lane.ticks.size(); i++)
      if (!lane.ticks[i].label.empty() && scale_.Holds(lane.ticks[i].time))
        labels.push_back({lane.ticks[i].time, lane.ticks[i].label, i, kInjectedKey});
    int64_t rows = PlaceLabels(&labels, scale_);
    // From top to bottom: label rows, press windows, bars, release windows. With y at 74 and one
    // label row, the press windows start at 97, the bars at 105 and the release windows at 120,
    // and the lane is 59 high. Without labels it is 44, which still holds the two lines of names
    // on the left.
    int64_t windowTop = y + kPad + rows * kRow + 2, barTop = windowTop + kWindow + 1;
    int64_t releaseTop = barTop + kBar + 1, height = releaseTop + kWindow + kPad - y;
    // A key missing from the key table is already named "key N", so the detail line is left empty
    // rather than saying it twice.
    bool named = lane.name != "key " + std::to_string(lane.key);
    OpenLane("key-" + std::to_string(lane.key), "key", y, height, band, lane.name,
             named ? "key " + std::to_string(lane.key) : "");
    for (auto& w : lane.pressWindows)
      if (scale_.Meets(w.from, w.to))
        Rect("press-window", w.from, w.to, windowTop, kWindow, {{"fill", kPressWindow}}, w.hover);
    for (auto& w : lane.releaseWindows)
      if (scale_.Meets(w.from, w.to))
        Rect("release-window", w.from, w.to, releaseTop, kWindow, {{"fill", kReleaseWindow}}, w.hover);
    for (auto& p : lane.presses) {
      if (!scale_.Meets(p.down, p.up)) continue;
      const char* ink = p.fn ? kFnPress : kTaken;
      // Colour tells the layer and filling tells who got the key: a press that passes to the host
      // is an outline in the same ink.
      Attributes paint =
          p.taken ? Attributes{{"fill", ink}} : Attributes{{"fill", kWhite}, {"stroke", ink}, {"stroke-width", "1.5"}};
      // A copy, because the timeline is const and the extra line belongs to the drawing alone.
      Hover hover = p.hover;
      if (!p.released) hover.push_back("still down when the run ended");
      // At least 2 px wide, so that a very short tap can still be seen and hovered.
      Rect(std::string("press ") + (p.taken ? "taken" : "passes") + (p.fn ? " fn" : ""), p.down, p.up, barTop, kBar,
           paint, hover, 20);
    }
    for (auto& tick : lane.ticks)
      if (scale_.Holds(tick.time)) DrawTick(tick, barTop);
    for (const LabelItem& label : labels) {
      if (label.kind == kGesture) {
        const Gesture& g = lane.gestures[label.index];
        bool closed = g.closedBy >= 0;
        // A gesture's stem runs through the whole lane, while an injected key's stops at the bar,
        // where DrawTick has already drawn the tick for the same moment.
        Labelled(closed ? "gesture closed" : "gesture", label, windowTop, releaseTop + kWindow, kGestureInk, g.hover,
                 closed);
        int64_t x = scale_.X(g.time), middle = (barTop + kBar / 2) * 10;
        // Starts at the top corner, 6 px above the bar's middle, and goes round by relative steps
        // in whole pixels. The diamond is thus 12 px high inside a bar of 14.
        lanes_.Leaf("path", {{"class", "diamond"},
                             {"d", "M" + Px(x) + " " + Px(middle - 60) + "l6 6l-6 6l-6-6z"},
                             {"fill", closed ? kWhite : kGestureInk},
                             {"stroke", kGestureInk},
                             {"stroke-width", "1.5"}});
        lanes_.Close();
      } else {
        Labelled("injected-key", label, windowTop, barTop, kInjected, lane.ticks[label.index].hover);
        lanes_.Close();
      }
    }
    lanes_.Close();
    // Kept for Closers, which can draw its lines only when both keys have their lanes placed.
    barMiddle_[lane.key] = barTop + kBar / 2;
    return height;
  }

  // How each kind of tick is drawn: its reach above and below the bar (in
  // tenths), its ink, and the triangle that points the way a key went.
  struct TickStyle {
    const char* cls;
    int64_t above, below;
    const char* ink;
    const char* width;
    const char* dash;
    int triangle;  // 1 above the bar pointing down, -1 below it pointing up, 0 none
  };

  // Every TickKind needs a row here, since at() throws for one without. An empty dash means a
  // solid line.
  static const TickStyle& StyleOf(TickKind kind) {
    static const std::map<TickKind, TickStyle> styles = {
        {TickKind::InjectedDown, {"tick injected-down", 50, 30, kInjected, "2", "", 1}},
        {TickKind::Repeat, {"tick repeat", 30, 30, kInjected, "1", "", 0}},
        {TickKind::InjectedUp, {"tick injected-up", 30, 50, kInjected, "2", "", -1}},
        {TickKind::ThroughHost, {"tick host", 60, 60, kHost, "1.5", "2 2", 0}},
        {TickKind::Event, {"tick event", 40, 40, kInk, "1.5", "", 0}},
    };
    return styles.at(kind);
  }

  void DrawTick(const Tick& tick, int64_t barTop) {
    const TickStyle& style = StyleOf(tick.kind);
    int64_t x = scale_.X(tick.time), top = barTop * 10, bottom = (barTop + kBar) * 10;
    Attributes line = {{"class", style.cls},
                       {"x1", Px(x)},
                       {"y1", Px(top - style.above)},
                       {"x2", Px(x)},
                       {"y2", Px(bottom + style.below)},
                       {"stroke", style.ink},
                       {"stroke-width", style.width}};
    if (*style.dash) line.push_back({"stroke-dasharray", style.dash});
    if (style.triangle == 0) return lanes_.Leaf("line", line, Joined(tick.hover));
    lanes_.Open("g", {{"class", style.cls}}, Joined(tick.hover));
    // With a triangle the class moves to the group around both shapes, and the line becomes its
    // stem. This overwrites the first attribute, so the class must stay first in the list above.
    line[0].second = "stem";
    lanes_.Leaf("line", line);
    // Both triangles are 8 px wide and 6 px high and end 2 px short of the bar: pointing down from
    // above for a key going down, up from below for one coming up.
    std::string tip = style.triangle > 0 ? Px(top - 80) + "h8l-4 6z" : Px(bottom + 80) + "h8l-4-6z";
    lanes_.Leaf("path", {{"d", "M" + Px(x - 40) + " " + tip}, {"fill", style.ink}});
    lanes_.Close();
  }

  // Marks with labels above a band of `kBar`: stems for the labelled, ticks for the rest.
  void Marks(const std::vector<Mark>& marks, const std::vector<LabelItem>& labels, int64_t contentTop, const char* ink,
             const std::string& cls) {
    // `labels` must have been made from this same list of marks, as the index goes straight into
    // it. MarkLabels has already dropped those out of range; the unlabelled are tested below.
    for (const LabelItem& label : labels) {
      Labelled(cls, label, contentTop, contentTop + kBar, ink, marks[label.index].hover);
      lanes_.Close();
    }
    for (const Mark& m : marks) {
      if (!m.label.empty() || !scale_.Holds(m.time)) continue;
      int64_t x = scale_.X(m.time);
      lanes_.Leaf("line",
                  {{"class", cls + " unlabelled"},
                   {"x1", Px(x)},
                   {"y1", P(contentTop + 3)},
                   {"x2", Px(x)},
                   {"y2", P(contentTop + kBar - 3)},
                   {"stroke", ink}},
                  Joined(m.hover));
    }
  }

  std::vector<LabelItem> MarkLabels(const std::vector<Mark>& marks) const {
    std::vector<LabelItem> labels;
    for (size_t i = 0; i < marks.size(); i++)
      if (!marks[i].label.empty() && scale_.Holds(marks[i].time)) labels.push_back({marks[i].time, marks[i].label, i});
    return labels;
  }

  int64_t DeviceLane(int64_t y, int band) {
    std::vector<LabelItem> labels = MarkLabels(t_.device);
    int64_t rows = PlaceLabels(&labels, scale_);
    // Without labels the content needs just 28 px, but the detail line on the left has its
    // baseline at 32, so the lane is at least 40 high.
    int64_t contentTop = y + kPad + rows * kRow + 2, height = std::max<int64_t>(contentTop + kBar + kPad - y, 40);
    OpenLane("device", "device", y, height, band, "device", "what it did");
    for (auto& pulse : t_.pulses)
      if (scale_.Meets(pulse.from, pulse.to))
        Rect("pulse", pulse.from, pulse.to, contentTop + 3, kBar - 6, {{"fill", kPulse}}, pulse.hover, 20);
    Marks(t_.device, labels, contentTop, kDeviceInk, "mark");
    lanes_.Close();
    return height;
  }

  // A row of spans with their labels inside, cut to fit.
  void SpanRow(const std::vector<Span>& spans, const std::string& cls, int64_t y, bool alternate, const char* fill) {
    int shade = 0;
    for (const Span& s : spans) {
      if (!scale_.Meets(s.from, s.to)) continue;
      // The shade changes with each span drawn, not with each in the list, so neighbours in the
      // picture always differ. `fill` may be null when `alternate` is set, and not otherwise.
      const char* paint = alternate ? kForeground[shade++ % 2] : fill;
      Rect(cls, s.from, s.to, y, kStateRow, {{"fill", paint}, {"stroke", "#8a99ab"}, {"stroke-width", "0.5"}}, s.hover);
      int64_t x = scale_.X(s.from), width = scale_.X(s.to) - x;
      // Leaves 3 px free on either side. For a span of 40 px the label may take 34; below 6 px the
      // limit is negative and no text is drawn.
      std::string text = Fit(s.label, width / 10 - 6, kSmall);
      if (!text.empty())
        lanes_.Text(
            {{"class", cls + "-name"}, {"x", Px(x + 30)}, {"y", P(y + 12)}, {"font-size", std::to_string(kSmall)}},
            text);
    }
  }

  void RowName(const std::string& name, int64_t y) {
    lanes_.Text({{"class", "row-name"},
                 {"x", P(kMargin + kNames - 6)},
                 {"y", P(y + 12)},
                 {"text-anchor", "end"},
                 {"font-size", std::to_string(kSmall)},
                 {"fill", kQuiet}},
                name);
  }

  bool AnyIn(const std::vector<Span>& spans) const {
    for (auto& s : spans)
      if (scale_.Meets(s.from, s.to)) return true;
    return false;
  }

  int64_t ScriptChanges(int64_t y, int band) {
    const sim::ScriptLane& s = t_.changes;
    struct Row {
      const std::vector<Span>* spans;
      const char* cls;
      const char* name;
      const char* fill;
    };
    // The foreground row is there even when empty; the others appear if they have something in the
    // range. A null fill marks the row whose spans alternate in shade.
    std::vector<Row> rows = {{&s.foreground, "foreground", "foreground", nullptr}};
    if (AnyIn(s.locked)) rows.push_back({&s.locked, "locked", "lock", kLocked});
    if (AnyIn(s.fnLayer)) rows.push_back({&s.fnLayer, "fn-layer", "FN layer", kFnLayer});
    if (AnyIn(s.learning)) rows.push_back({&s.learning, "learning", "learning", kLearning});
    std::vector<LabelItem> labels = MarkLabels(s.commands);
    bool commands = false;
    // Commands without a label count too: they need the row for their ticks even when there is
    // nothing to place above it.
    for (auto& m : s.commands) commands = commands || scale_.Holds(m.time);
    int64_t labelRows = commands ? PlaceLabels(&labels, scale_) : 0;
    int64_t rowsBottom = y + kPad + (int64_t)rows.size() * (kStateRow + 3);
    int64_t contentTop = rowsBottom + labelRows * kRow + (commands ? 6 : 0);
    // One state row without commands makes 31 px. With commands and one row of labels the content
    // starts 46 px down and the lane is 66 high.
    int64_t height = (commands ? contentTop + kBar : rowsBottom) + kPad - y;
    OpenLane("script", "script", y, height, band, "script", "");
    for (size_t i = 0; i < rows.size(); i++) {
      int64_t top = y + kPad + (int64_t)i * (kStateRow + 3);
      RowName(rows[i].name, top);
      SpanRow(*rows[i].spans, rows[i].cls, top, rows[i].fill == nullptr, rows[i].fill);
    }
    if (commands) {
      RowName("commands", contentTop);
      Marks(s.commands, labels, contentTop, kDeviceInk, "command");
    }
    lanes_.Close();
    return height;
  }

  // A sequence that another key's down ended: a dashed line from that key's bar.
  void Closers(svg::Writer& w) {
    w.Open("g", {{"class", "closers"}});
    for (const KeyLane& lane : t_.keys)
      for (const Gesture& g : lane.gestures) {
        // A line needs both ends, so it is dropped when either key's lane was left out. Having
        // checked both here, the lookups below do not add entries to the map.
        if (g.closedBy < 0 || !scale_.Holds(g.time) || !barMiddle_.count(g.closedBy) || !barMiddle_.count(lane.key))
          continue;
        int64_t x = scale_.X(g.time);
        w.Leaf("line",
               {{"class", "closer"},
                {"x1", Px(x)},
                {"y1", P(barMiddle_[g.closedBy])},
                {"x2", Px(x)},
                {"y2", P(barMiddle_[lane.key])},
                {"stroke", kGestureInk},
                {"stroke-dasharray", "3 2"}},
               Joined(g.hover));
      }
    w.Close();
  }

  void Header(svg::Writer& w) {
    w.Text({{"class", "heading"}, {"x", P(kMargin)}, {"y", "22"}, {"font-size", "15"}, {"font-weight", "bold"}},
           t_.script + ": " + std::to_string(scale_.From()) + " to " + std::to_string(scale_.To()) + " ms");
    std::string line =
        !t_.explained ? "The module wrote no notes (a retail build): no gestures, FN marks, remapped keys or windows."
        : t_.timeouts.empty() ? "Hover an element for its trace lines."
                              : t_.timeouts + ". Hover an element for its trace lines.";
    w.Text({{"class", "subheading"}, {"x", P(kMargin)}, {"y", "40"}, {"fill", kQuiet}}, line);
  }

  // Ticks 1, 2 or 5 times a power of ten apart, at least 70 px.
  void Axis(svg::Writer& w, int64_t bottom) {
    int64_t span = scale_.To() - scale_.From(), step = 1;
    for (int64_t power = 1;; power *= 10) {
      int64_t candidates[3] = {power, 2 * power, 5 * power};
      // Compares in whole numbers, without dividing: a step of s ms is s * width / span pixels
      // wide. For 16000 ms on 800 px it must be at least 1400, so 1000 fails and 2000 is taken,
      // 100 px apart.
      int64_t* fits =
          std::find_if(candidates, candidates + 3, [&](int64_t s) { return s * scale_.Width() >= 70 * span; });
      if (fits != candidates + 3) {
        step = *fits;
        break;
      }
    }
    // The first multiple of the step inside the range. Division drops the fraction towards zero,
    // so a negative start needs its own form: with a step of 1000, 1500 goes up to 2000 and -1500
    // to -1000.
    int64_t first = scale_.From() >= 0 ? (scale_.From() + step - 1) / step * step : -(-scale_.From() / step) * step;
    w.Open("g", {{"class", "axis"}});
    w.Text({{"x", P(kMargin)}, {"y", P(kAxisTop + 14)}, {"font-size", std::to_string(kSmall)}, {"fill", kQuiet}},
           "time (ms)");
    if (int64_t perPixel = scale_.Compressed())
      w.Text({{"class", "axis-scale"}, {"x", P(kMargin)}, {"y", P(kAxisTop + 2)}, {"font-size", std::to_string(kSmall)},
              {"fill", kQuiet}},
             "1 px: " + std::to_string(perPixel) + " ms");
    w.Leaf("line", {{"x1", Px(scale_.Left())},
                    {"y1", P(kLanesTop)},
                    {"x2", Px(scale_.Right())},
                    {"y2", P(kLanesTop)},
                    {"stroke", kQuiet}});
    for (int64_t time = first; time <= scale_.To(); time += step) {
      std::string x = Px(scale_.X(time));
      w.Open("g", {{"class", "axis-tick"}});
      w.Leaf("line",
             {{"class", "grid"}, {"x1", x}, {"y1", P(kLanesTop)}, {"x2", x}, {"y2", P(bottom)}, {"stroke", kGrid}});
      w.Leaf("line", {{"x1", x}, {"y1", P(kLanesTop - 5)}, {"x2", x}, {"y2", P(kLanesTop)}, {"stroke", kQuiet}});
      w.Text({{"x", x}, {"y", P(kAxisTop + 14)}, {"text-anchor", "middle"}, {"font-size", std::to_string(kSmall)}},
             std::to_string(time));
      w.Close();
    }
    w.Close();
  }

  // What each mark means, in rows across the picture.
  int64_t Legend(svg::Writer& w, int64_t y) {
    struct Item {
      const char* swatch;
      const char* text;
    };
    // The first string selects the shape in Swatch and must match one of the names tested there;
    // an unknown one would leave its text without a swatch.
    static const Item items[] = {
        {"taken", "press, taken by the module"},
        {"passes", "press, passed to the host"},
        {"fn", "press on the FN layer"},
        {"press-window", "KeyPressTimeout from a key-down"},
        {"release-window", "DoubleClickTimeout from a key-up"},
        {"gesture", "gesture recognised: its action"},
        {"closed", "ended by another key's down"},
        {"injected", "key injected for a remap: down, repeat, up"},
        {"host", "key pressed through the host"},
        {"pulse", "vibration pulse"},
    };
    w.Open("g", {{"class", "legend"}});
    int64_t x = kMargin, baseline = y + 12;
    for (const Item& item : items) {
      // 22 px for the swatch and its gap, the text, then 20 px to the next item. An item that
      // would pass the right margin starts a new row, so the legend is lower on a wider picture.
      int64_t width = 22 + svg::TextWidth(item.text, kFont) / 10 + 20;
      if (x + width > width_ - kMargin) {
        x = kMargin;
        baseline += 18;
      }
      Swatch(w, item.swatch, x, baseline - 9);
      w.Text({{"x", P(x + 22)}, {"y", P(baseline)}}, item.text);
      x += width;
    }
    baseline += 18;
    w.Text({{"x", P(kMargin)}, {"y", P(baseline)}, {"fill", kQuiet}},
           "A window ends where its sequence did. On the FN layer the module looks a key up as Keys\\FN+N.");
    w.Close();
    return baseline + 4;
  }

  void Swatch(svg::Writer& w, const std::string& kind, int64_t x, int64_t top) {
    auto box = [&](int64_t height, Attributes paint) {
      // Centres the box in a slot 10 px high, so the thinner strips of windows and pulses line up
      // with the full boxes: 7 px starts 1 px down, 6 px starts 2.
      Attributes a = {{"x", P(x)}, {"y", P(top + (10 - height) / 2)}, {"width", "16"}, {"height", P(height)}};
      a.insert(a.end(), paint.begin(), paint.end());
      w.Leaf("rect", a);
    };
    auto line = [&](int64_t at, const char* ink, const char* width, const char* dash) {
      Attributes a = {{"x1", P(at)},       {"y1", P(top - 2)}, {"x2", P(at)},
                      {"y2", P(top + 12)}, {"stroke", ink},    {"stroke-width", width}};
      if (*dash) a.push_back({"stroke-dasharray", dash});
      w.Leaf("line", a);
    };
    if (kind == "taken") box(10, {{"fill", kTaken}});
    if (kind == "passes") box(10, {{"fill", kWhite}, {"stroke", kTaken}, {"stroke-width", "1.5"}});
    if (kind == "fn") box(10, {{"fill", kFnPress}});
    if (kind == "press-window") box(7, {{"fill", kPressWindow}});
    if (kind == "release-window") box(7, {{"fill", kReleaseWindow}});
    if (kind == "pulse") box(6, {{"fill", kPulse}});
    if (kind == "gesture" || kind == "closed") {
      bool closed = kind == "closed";
      if (closed) line(x + 8, kGestureInk, "1", "3 2");
      w.Leaf("path", {{"d", "M" + P(x + 8) + " " + P(top - 1) + "l6 6l-6 6l-6-6z"},
                      {"fill", closed ? kWhite : kGestureInk},
                      {"stroke", kGestureInk},
                      {"stroke-width", "1.5"}});
    }
    if (kind == "injected") {
      // The thick, thin, thick lines repeat the stroke widths StyleOf gives to an injected down, a
      // repeat and an up.
      line(x + 3, kInjected, "2", "");
      line(x + 8, kInjected, "1", "");
      line(x + 13, kInjected, "2", "");
    }
    if (kind == "host") line(x + 8, kHost, "1.5", "2 2");
  }

  const Timeline& t_;
  // Declared before width_, because members are initialised in this order and width_ is computed
  // from the scale.
  Scale scale_;
  int64_t width_;
  svg::Writer bands_, lanes_;
  std::map<int, int64_t> barMiddle_;  // key -> the y of its bars' middle, in pixels
};

}  // namespace

std::string TimelineSvg(const Timeline& timeline, int64_t from, int64_t to) {
  const int64_t far = int64_t{1} << 62;  // so that the sums below cannot overflow
  from = std::min(std::max(from, -far), far);
  to = std::min(std::max(to, -far), far);
  // The span ends up between 1 ms and kMaxSpan, whatever was passed. A reversed range such as 500
  // to 200 becomes 500 to 501, so the scale and the axis never divide by zero.
  to = std::max(std::min(to, from + kMaxSpan), from + 1);
  return Drawing(timeline, from, to).Svg();
}

}  // namespace sim
