#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace keystride::bench {

// Runs `work` once per iteration as a fresh process would: before the clock runs, what the last
// iteration made is freed and the heap's free memory is handed back to the system, so the
// allocations and the first touch of every page are paid again. What `work` returns is kept
// until then, as the game keeps what it makes.
template <class Work>
void OnFreshHeap(benchmark::State& state, Work&& work) {
  decltype(work()) kept{};
  for (auto _ : state) {
    state.PauseTiming();
    kept = {};
    malloc_trim(0);
    state.ResumeTiming();
    kept = work();
  }
}

}  // namespace keystride::bench
