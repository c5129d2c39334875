// Loading a value map of 16,000 keys: decoding is linear in the keys (each new key was once
// checked against every earlier one).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/value_map.h"

namespace {

void BM_DecodeMapOf16000Keys(benchmark::State& state) {
    rt::ValueMap m;
    for (int i = 0; i < 16000; ++i) m.set("key" + std::to_string(i), double(i));
    const std::string bytes = rt::encode_map(m);
    for (auto _ : state) {
        rt::MapResult r = rt::decode_map(bytes);
        benchmark::DoNotOptimize(r.map.size());
    }
}
BENCHMARK(BM_DecodeMapOf16000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
