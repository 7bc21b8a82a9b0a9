// Feeds arbitrary bytes to the reader of a run report's lines. Besides crashes
// and sanitizer reports it stops on a broken promise: a line is either refused
// with a message that names where it is, or read as a record that the writer
// writes as a line the reader reads back to the same record; the key found
// without parsing a line is the one the reader reads.
#include "Promise.h"

#include "tools/RunReport.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace slipforge::tools;
using slipforge::fuzz::require;

const QString Where = QStringLiteral("fuzz.jsonl, line 1");

bool sameOutputs(const std::vector<OutputFile>& a, const std::vector<OutputFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const OutputFile& x, const OutputFile& y) {
        return x.path == y.path && x.bytes == y.bytes && x.sha256 == y.sha256;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RecordKey> key = scanRecordKey(line);
    JobRecord record;
    try {
        record = parseRecordLine(line, Where);
    } catch (const ReportError& error) {
        require(std::string_view(error.what()).starts_with("fuzz.jsonl, line 1: "), "the message says where");
        return 0;
    }
    require(record.position >= 0, "a position of 0 or more");
    require(record.status == JobStatus::Failed || record.status == JobStatus::GivenUp || !record.outputs.empty(),
            "a job done names its outputs");
    if (key) {
        require(
            key->position == record.position && QString::fromUtf8(key->job) == record.job &&
                key->status == record.status && key->shard.has_value() == record.shard.has_value() &&
                (!key->shard || (key->shard->index == record.shard->index && key->shard->count == record.shard->count)),
            "the key scanned is the key read");
    }

    // What the writer makes of a record read must read back as that record.
    const QByteArray written = recordLine(record);
    require(!written.contains('\n'), "a record is one line");
    JobRecord again;
    try {
        again = parseRecordLine(written, Where);
    } catch (const ReportError&) {
        require(false, "a record written reads back");
    }
    require(again.position == record.position && again.job == record.job && again.status == record.status &&
                sameOutputs(again.outputs, record.outputs) && again.pages == record.pages &&
                again.message == record.message,
            "a record reads back as written");
    require(recordLine(again) == written, "a record writes as it was written");
    return 0;
}
