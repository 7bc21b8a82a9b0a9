// Loading a large job file and splitting every record line: the job layer must
// stay linear in the size of the job.
#include "job/Gbk.h"
#include "job/JobLines.h"
#include "job/Record.h"
#include "tests/support/JobBuilder.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace slipforge::job;

constexpr int RecordLines = 200000;
constexpr int FieldsPerRecord = 46;

// One record line in the host's form; values vary with the line number so that
// no two lines are alike.
std::string recordLine(int n) {
    static const std::string fundName = toGbk(QStringLiteral("澄川成长精选混合"));
    static const std::string agency = toGbk(QStringLiteral("招商银行"));
    static const std::string business = toGbk(QStringLiteral("定期定额申购"));
    const char type = n % 2 == 0 ? '2' : '3';
    const std::string values[] = {std::string(1, type),
                                  std::to_string(100000 + n % 900),
                                  fundName,
                                  "",
                                  business,
                                  std::to_string(n % 100000) + "." + std::to_string(10 + n % 90),
                                  "",
                                  "20140" + std::to_string(1 + n % 9) + "15",
                                  agency,
                                  "1.0" + std::to_string(100 + n % 900)};
    std::vector<std::string> fields;
    for (int field = 2; field <= FieldsPerRecord; ++field) fields.push_back(values[(field - 1) % std::size(values)]);
    return slipforge::testing::gbkRecord(type, fields);
}

// The job file, written once and removed when the benchmark program ends.
struct JobFile {
    JobFile()
        : path((std::filesystem::temp_directory_path() / ("slipforge-bench-" + std::to_string(::getpid()) + ".job"))
                   .string()) {
        std::ofstream out(path, std::ios::binary);
        out << slipforge::testing::gbkJob({"3", "0", "20140101", "20141231"}, {});
        for (int n = 1; n <= RecordLines; ++n) out << slipforge::testing::gbkJob(std::vector{recordLine(n)});
        out.close();
        bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    }
    ~JobFile() { std::filesystem::remove(path); }

    std::string path;
    std::int64_t bytes = 0;
};

void LoadAndSplitJob(benchmark::State& state) {
    static const JobFile file;
    std::size_t fields = 0;
    for (auto _ : state) {
        const JobLines lines = JobLines::load(file.path);
        for (int n = 5; n <= lines.count(); ++n) fields += SplitRecord(lines.line(n), ',', '"').size();
    }
    benchmark::DoNotOptimize(fields);
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.counters["fields"] = static_cast<double>(fields) / static_cast<double>(state.iterations());
}

BENCHMARK(LoadAndSplitJob)->Unit(benchmark::kMillisecond);

} // namespace
