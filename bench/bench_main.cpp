// The benchmark runner; the device, once a benchmark has started it, is
// shut down after the last one.
#include "bench/device.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  bench::Stop();
  benchmark::Shutdown();
  return 0;
}
