// Feeds arbitrary bytes to the detail tables. The first four bytes are the
// delimiter, the quote character, the first record line (0..7) and how many
// lines before the last the records end (0..3); the rest is the job file.
// Besides crashes and sanitizer reports it stops on a broken promise, checked
// against the records split one by one: a table holds a row for each record of
// its type, in order, up to and with the first record of more than 40 fields,
// which fails naming its job line; each cell is its field cut to 300 bytes on a
// whole character, however the rows and columns are visited.
#include "Promise.h"

#include "job/DetailTable.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/Record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

const std::array<std::string, DetailColumnCount> ColumnNames = [] {
    std::array<std::string, DetailColumnCount> names;
    for (int column = 1; column <= DetailColumnCount; ++column)
        names[std::size_t(column - 1)] = "c_col" + std::to_string(column);
    return names;
}();

// What the tables should hold: the record lines of each type, and the line of
// the first record with too many fields, where loading stops.
struct Expected {
    std::vector<int> rows2;
    std::vector<int> rows3;
    std::optional<int> failingLine;
};

Expected expectedRows(const RecordSource& source, const std::string& types) {
    Expected expected;
    const int last = std::min(source.lastLine, source.lines->count());
    for (int n = std::max(source.firstRecordLine, 1); n <= last && !expected.failingLine; ++n) {
        const std::string_view line = source.lines->line(n);
        const char type = recordType(line);
        if (types.find(type) == std::string::npos) continue;
        (type == '2' ? expected.rows2 : expected.rows3).push_back(n);
        if (SplitRecord(line, source.delimiter, source.quote).size() > std::size_t(DetailColumnCount))
            expected.failingLine = n;
    }
    return expected;
}

// Every cell of every row, visiting the columns in an order the input chooses.
void requireRows(DetailTable& table, const RecordSource& source, const std::vector<int>& lines, bool backwards) {
    require(table.rowCount() == int(lines.size()), "one row a record");
    table.first();
    for (const int n : lines) {
        require(!table.atEnd(), "a row for each record");
        std::array<std::string, DetailColumnCount> cells;
        for (const RecordField& field : SplitRecord(source.lines->line(n), source.delimiter, source.quote)) {
            if (field.number > DetailColumnCount) break;
            cells[std::size_t(field.number - 1)] =
                field.value.substr(0, wholeCharacterPrefix(field.value, DetailColumnSize));
        }
        for (int i = 0; i < DetailColumnCount; ++i) {
            const std::size_t column = std::size_t(backwards ? DetailColumnCount - 1 - i : i);
            require(table.field(ColumnNames[column]) == cells[column], "a cell is its field, cut on a character");
        }
        table.next();
    }
    require(table.atEnd(), "no row without its record");
    require(table.field(ColumnNames[0]).empty(), "nothing at the end");
    bool refused = false;
    try {
        table.field("c_col41");
    } catch (const JobError&) {
        refused = true;
    }
    require(refused, "no column 41");
}

void requireFailure(const JobError& error, const std::optional<int>& failingLine) {
    require(failingLine.has_value(), "only a record of too many fields fails");
    require(error.message().find("(job line " + std::to_string(*failingLine) + " has more than 40 fields)") !=
                std::string::npos,
            "the failure names the job line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const JobLines lines = JobLines::fromBytes(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
    const RecordSource source{&lines, data[2] % 8, lines.count() - data[3] % 4, char(data[0]), char(data[1])};
    const bool backwards = data[2] & 0x80;

    const Expected balances = expectedRows(source, "2");
    try {
        const auto table = LoadDetailTable(source, "mdtTemp2", '2');
        require(!balances.failingLine, "a record of too many fields fails");
        requireRows(*table, source, balances.rows2, backwards);
    } catch (const JobError& error) {
        requireFailure(error, balances.failingLine);
    }

    const Expected both = expectedRows(source, "23");
    const auto balanceTable = makeDetailTable("mdtTemp2");
    const auto transactionTable = makeDetailTable("mdtTemp3");
    try {
        loadDetailTables(source, *balanceTable, *transactionTable);
        require(!both.failingLine, "a record of too many fields fails");
    } catch (const JobError& error) {
        requireFailure(error, both.failingLine);
    }
    requireRows(*balanceTable, source, both.rows2, backwards);
    requireRows(*transactionTable, source, both.rows3, !backwards);
    return 0;
}
