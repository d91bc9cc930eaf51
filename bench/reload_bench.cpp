// The reload: the configuration application's "settings changed" message
// to the control window, which loads Arg(0) bindings of three rules each
// with the settings and exception lists, publishes them and frees the
// configuration they replace. Arg 0 is the message round trip with the
// settings alone. The load runs on the control thread while the sender
// waits, so the time is wall-clock time. Each registry call takes cesim's
// state lock, so this is the loader's cost on the simulated registry.
#include "bench/configurations.h"
#include "bench/device.h"

#include <benchmark/benchmark.h>
#include "cesim/device.h"

namespace {

void BM_Reload(benchmark::State& state) {
  const int keys = (int)state.range(0);
  bench::Start(true);
  bench::Configure(bench::Settings() + bench::ManyKeys(keys));
  for (auto _ : state) bench::Reload();
  if (keys > 0) {
    state.counters["per_key"] = benchmark::Counter(
        keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}
BENCHMARK(BM_Reload)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

}  // namespace
