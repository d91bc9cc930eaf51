// The key path: KeyTrap as the host calls it, one key-down and key-up pair
// per iteration, on the real clock; "per_event" is half an iteration.
//
// A gesture-mode press leaves its sequence open until the gesture thread
// classifies it (every 10 ms). So that every measured press starts a
// sequence of its own, as presses at human speed do, the gesture benchmarks
// end it after each pair with a key-down of an unbound key, which closes it
// as a Click, and time only the pair itself with the steady clock (one
// clock read, about 30 ns here, is part of each figure).
//
// Every swallowed event makes its platform calls (keep-awake, keybd_event)
// and cesim writes a trace line for each; the trace is emptied every
// TraceBatch iterations, outside the measured time, so that it stays small.
#include "bench/configurations.h"
#include "bench/device.h"

#include <benchmark/benchmark.h>
#include "cesim/device.h"

#include <chrono>

namespace {

const int TraceBatch = 1024;

void StartDevice(const std::string& configuration) {
  bench::Start(true);
  bench::Configure(configuration);
}

void CountEvents(benchmark::State& state) {
  state.counters["per_event"] = benchmark::Counter(
      2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool TraceBatchDone(int* batch) {
  if (++*batch < TraceBatch) return false;
  *batch = 0;
  return true;
}

void KeepTraceSmall(benchmark::State& state, int* batch) {
  if (!TraceBatchDone(batch)) return;
  state.PauseTiming();
  cesim::ClearTrace();
  state.ResumeTiming();
}

void PressAndRelease(benchmark::State& state, int key) {
  bench::KeyTrapProc keyTrap = bench::KeyTrap();
  int batch = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(keyTrap(1, key));
    benchmark::DoNotOptimize(keyTrap(2, key));
    KeepTraceSmall(state, &batch);
  }
  CountEvents(state);
}

// The same with manual time: the pair is timed, the closing key-down is not.
void PressReleaseAndClose(benchmark::State& state, int key) {
  typedef std::chrono::steady_clock Clock;
  bench::KeyTrapProc keyTrap = bench::KeyTrap();
  int batch = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(keyTrap(1, key));
    benchmark::DoNotOptimize(keyTrap(2, key));
    Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    keyTrap(1, bench::UnboundKey);
    keyTrap(2, bench::UnboundKey);
    if (TraceBatchDone(&batch)) cesim::ClearTrace();
  }
  CountEvents(state);
}

// What every event pays in any case: the clock, in cesim's real mode.
void BM_GetTickCount(benchmark::State& state) {
  bench::Start(true);
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_GetTickCount);

// A key with no binding, with the key-path bindings and Arg(0) more
// bindings in the table.
void BM_KeyTrap_Unbound(benchmark::State& state) {
  StartDevice(bench::KeyPathConfiguration() + bench::ManyKeys((int)state.range(0)));
  PressAndRelease(state, bench::UnboundKey);
}
BENCHMARK(BM_KeyTrap_Unbound)->Arg(0)->Arg(1000);

// Gesture mode, one "*" rule, empty exception lists: no foreground query.
void BM_KeyTrap_GesturePair(benchmark::State& state) {
  StartDevice(bench::KeyPathConfiguration());
  PressReleaseAndClose(state, bench::GestureKey);
}
BENCHMARK(BM_KeyTrap_GesturePair)->UseManualTime();

// Gesture mode through a process rule: the key-down matches the foreground
// process, whose file name is cached across events by process id.
void BM_KeyTrap_ProcessRulePair(benchmark::State& state) {
  StartDevice(bench::KeyPathConfiguration());
  bench::BringProcessWindow(bench::ProcessImage);
  PressReleaseAndClose(state, bench::ProcessKey);
}
BENCHMARK(BM_KeyTrap_ProcessRulePair)->UseManualTime();

// A remapped key: keybd_event down and up, no auto-repeat.
void BM_KeyTrap_RemapPair(benchmark::State& state) {
  StartDevice(bench::KeyPathConfiguration());
  PressAndRelease(state, bench::RemapKey);
}
BENCHMARK(BM_KeyTrap_RemapPair);

}  // namespace
