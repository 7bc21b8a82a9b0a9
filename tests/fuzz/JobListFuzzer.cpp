// Feeds arbitrary bytes to the job list reader as a list, and its first line
// to the shard parser. Besides crashes and sanitizer reports it stops on a
// broken promise, checked against a plain reading of the lines: every job is a
// line that is not blank, numbered in order from 0; the list is refused at the
// first line longer than 4096 bytes or holding a NUL byte, naming that line,
// and when it names no job. A shard is refused, or is I of N with 0 <= I < N
// and reads back from its own text.
#include "Promise.h"

#include "tools/JobList.h"
#include "tools/RenderOptions.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace slipforge::tools;
using slipforge::fuzz::require;

// What reading the list should give: the number of jobs, or the number of the
// line it stops at.
struct Expected {
    qint64 jobs = 0;
    qint64 badLine = 0; // 0: none
};

Expected plainReading(std::string_view list) {
    Expected expected;
    qint64 number = 0;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find('\n', start), list.size());
        std::string_view line = list.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() > std::size_t(MaxListLine) || line.find('\0') != std::string_view::npos) {
            expected.badLine = number;
            return expected;
        }
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; }))
            ++expected.jobs;
    }
    return expected;
}

void requireList(std::string_view bytes) {
    const Expected expected = plainReading(bytes);
    QByteArray content = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer list(&content);
    require(list.open(QIODevice::ReadOnly), "the buffer opens");
    qint64 visited = 0;
    try {
        const qint64 jobs =
            forEachListedJob(list, QStringLiteral("fuzz.list"), [&](qint64 position, const QString& path) {
                require(position == visited++, "jobs numbered in order from 0");
                require(std::any_of(path.begin(), path.end(), [](QChar c) { return c.unicode() > u' '; }) &&
                            !path.contains(QLatin1Char('\n')),
                        "a job is a line that is not blank");
            }).jobs;
        require(expected.badLine == 0 && jobs == expected.jobs && jobs == visited && jobs > 0,
                "every line that is not blank is a job");
    } catch (const UsageError& error) {
        const std::string message = error.what();
        require(message.find("\"fuzz.list\"") != std::string::npos, "the message names the list");
        if (expected.badLine > 0)
            require(message.starts_with("line " + std::to_string(expected.badLine) + " of the job list"),
                    "the message names the line");
        else
            require(expected.jobs == 0 && message.ends_with("names no job"), "only a list of no job is refused");
    }
}

void requireShard(std::string_view bytes) {
    const QString text = QString::fromUtf8(bytes.substr(0, std::min(bytes.find('\n'), std::size_t(64))));
    try {
        const Shard shard = parseShard(text);
        require(shard.index >= 0 && shard.index < shard.count, "0 <= I < N");
        const Shard again = parseShard(QStringLiteral("%1/%2").arg(shard.index).arg(shard.count));
        require(again.index == shard.index && again.count == shard.count, "a shard reads back");
        require(shard.holds(shard.index) && shard.holds(shard.index + shard.count), "a shard holds its positions");
    } catch (const UsageError& error) {
        require(std::string_view(error.what()).starts_with("--shard takes I/N"), "one message for a bad shard");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    requireList(bytes);
    requireShard(bytes);
    return 0;
}
