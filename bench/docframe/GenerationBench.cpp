// Generation alone, pages discarded as they come: time must grow linearly with
// the rows, and memory must not grow with the pages.
#include "RowsReport.h"

#include "docframe/Generator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace slipforge;

class DiscardingSink : public docframe::PageSink {
public:
    void addPage(docframe::Page page) override { items += static_cast<long>(page.items.size()); }
    long items = 0;
};

void BM_GenerateRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    auto table = bench::makeRowsTable(rows);
    bench::RowsReport report(table);
    int pages = 0;
    for (auto _ : state) {
        DiscardingSink sink;
        pages = docframe::generate(report, sink);
        benchmark::DoNotOptimize(sink.items);
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.SetComplexityN(rows);
}

BENCHMARK(BM_GenerateRows)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
