// Appending many short pieces must stay linear in their number, whatever the chunk size.
#include "cStringBuilder.h"

#include <benchmark/benchmark.h>

namespace {

void AppendShortPieces(benchmark::State& state) {
    const QString piece = QStringLiteral("asiento;");
    for (auto _ : state) {
        cStringBuilder sb;
        for (int64_t i = 0; i < state.range(0); ++i) sb.Append(piece);
        benchmark::DoNotOptimize(sb.Length());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendShortPieces)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

// One million pieces, as the builder is used for long texts.
void AppendOneMillion(benchmark::State& state) {
    const QString piece = QStringLiteral("0123456789");
    for (auto _ : state) {
        cStringBuilder sb;
        for (int i = 0; i < 1000000; ++i) sb.Append(piece);
        benchmark::DoNotOptimize(sb.toString());
    }
}
BENCHMARK(AppendOneMillion)->Unit(benchmark::kMillisecond);

// The same text with QString's own append, for comparison.
void QStringAppendOneMillion(benchmark::State& state) {
    const QString piece = QStringLiteral("0123456789");
    for (auto _ : state) {
        QString s;
        for (int i = 0; i < 1000000; ++i) s += piece;
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(QStringAppendOneMillion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
