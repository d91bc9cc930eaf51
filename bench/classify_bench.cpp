// ClassifyPresses, the pure classification of recorded press times, over
// the shapes of sequence the gesture thread meets on each 10 ms scan.
#include "hook/classify_presses.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Sequence {
  const char* name;
  std::vector<DWORD> times;
  DWORD now;
  bool hasDoubleClickAction;
};

// Timeouts of 300 ms.
const Sequence Sequences[] = {
    {"held, undecided", {1000}, 1100, false},
    {"held, LongPress", {1000}, 1400, false},
    {"click, waiting for a second press", {1000, 1080}, 1200, true},
    {"click", {1000, 1080}, 1090, false},
    {"double click", {1000, 1080, 1160, 1240}, 1250, true},
    {"burst of 8 pairs",
     {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750},
     760,
     true},
};

void BM_ClassifyPresses(benchmark::State& state) {
  const Sequence& s = Sequences[state.range(0)];
  for (auto _ : state) {
    Classification c =
        ClassifyPresses(s.times.data(), (DWORD)s.times.size(), s.now, 300, 300, s.hasDoubleClickAction);
    benchmark::DoNotOptimize(c);
  }
  state.SetLabel(s.name);
}
BENCHMARK(BM_ClassifyPresses)->DenseRange(0, sizeof(Sequences) / sizeof(Sequences[0]) - 1);

}  // namespace
