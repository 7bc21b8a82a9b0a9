// Feeds arbitrary bytes through everything the job layer does with a job file:
// loading, the header search, splitting, every date style, detail tables and
// the wrapping box, with the host's delimiter and quote. Besides crashes and
// sanitizer reports it stops on any broken promise of the layer (a cut through
// a character, a lost byte). Each reader on its own, with any delimiter and
// quote, has a faster fuzzer of its own.
#include "Promise.h"

#include "job/DateStyle.h"
#include "job/DetailTable.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/Record.h"
#include "job/WrappingBox.h"

#include <cstdint>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

bool endsOnWholeCharacter(std::string_view text) { return wholeCharacterPrefix(text, text.size()) == text.size(); }

void formatInEveryStyle(std::string_view value) {
    for (const DateStyle style : {DateStyle::Dash, DateStyle::Slash, DateStyle::Chinese, DateStyle::English}) {
        try {
            FormatDate(value, style);
        } catch (const JobError&) {
            require(style != DateStyle::Dash, "the dash style never fails");
        }
    }
}

void splitEveryLine(const JobLines& lines, char delimiter, char quote) {
    for (int n = 1; n <= lines.count(); ++n) {
        const std::string_view line = lines.line(n);
        require(line.size() <= JobLines::MaxLineBytes && endsOnWholeCharacter(line), "job line cut on a character");
        const std::vector<RecordField> fields = SplitRecord(line, delimiter, quote);
        std::size_t valueBytes = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            require(fields[i].number == static_cast<int>(i) + 1, "fields numbered from 1");
            require(fields[i].followedByDelimiter || i + 1 == fields.size(), "only the last field lacks a delimiter");
            valueBytes += fields[i].value.size();
            fromGbk(fields[i].value);
            if (fields[i].number == 43) formatInEveryStyle(fields[i].value);
        }
        require(valueBytes <= line.size(), "fields come from the line");
    }
}

void loadTables(const JobLines& lines, char delimiter, char quote) {
    const RecordSource source{&lines, 5, lines.count(), delimiter, quote};
    auto readAll = [](DetailTable& table) {
        for (table.first(); !table.atEnd(); table.next()) {
            for (int column = 1; column <= DetailColumnCount; ++column) {
                const std::string& cell = table.field("c_col" + std::to_string(column));
                require(cell.size() <= DetailColumnSize && endsOnWholeCharacter(cell), "cell cut on a character");
            }
        }
    };
    try {
        auto table = LoadDetailTable(source, "mdtTemp2", '2');
        readAll(*table);
    } catch (const JobError&) {}
    auto balances = makeDetailTable("mdtTemp2");
    auto transactions = makeDetailTable("mdtTemp3");
    try {
        loadDetailTables(source, *balances, *transactions);
    } catch (const JobError&) {}
    readAll(*balances);
    readAll(*transactions);
}

// A job line holds no line break, so its visual lines put together give it back.
void wrapEveryLine(const JobLines& lines, std::string_view bytes, int width) {
    WrappingBox box;
    box.setWidth(width);
    for (int n = 1; n <= lines.count(); ++n) {
        box.clear();
        box.setText(lines.line(n));
        std::string joined;
        for (int visual = 1; visual <= box.count(); ++visual) joined += box.line(visual);
        require(joined == lines.line(n), "wrapping keeps every byte");
        box.clear();
        box.addLine(lines.line(n));
        require(box.count() >= 1, "an added line counts");
    }
    box.setText(bytes);
    for (int visual = 1; visual <= box.count(); ++visual)
        require(box.line(visual).size() <= JobLines::MaxLineBytes, "visual line read back within 4096 bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const JobLines lines = JobLines::fromBytes(bytes);

    const int headerLine = FindHeaderRecord(lines, 5, lines.count()).value_or(1);
    require(headerLine == 1 || (headerLine >= 5 && recordType(lines.line(headerLine)) == '1'), "header is a record");

    formatInEveryStyle(lines.line(3));
    formatInEveryStyle(lines.line(4));

    splitEveryLine(lines, ',', '"');
    loadTables(lines, ',', '"');

    for (const int width : {WrappingBox::DesignWidthPx, 550, static_cast<int>(size % 700)})
        wrapEveryLine(lines, bytes, width);
    return 0;
}
