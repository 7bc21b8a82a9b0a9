#pragma once

#include "JobLines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

struct RecordSource;

// An in-memory table of text columns with a cursor, one row per detail record.
// Cells hold GBK bytes, cut to the column size on a whole character.
//
// A row loaded from a record line keeps only the line's number: its fields are
// split again when the cursor reaches it. So a table of many short records costs
// a few bytes a row, not forty strings, and the job lines it was loaded from
// must outlive it.
class DetailTable {
public:
    explicit DetailTable(std::string name);

    const std::string& name() const { return name_; }

    void defineColumn(std::string columnName, std::size_t size);
    void open();   // empty and at its end
    void append(); // new empty current row, being edited; fails on a closed table
    // Throws JobError("<table>: Field '<column>' not found") for an unknown column,
    // and JobError when no appended row is being edited.
    void setField(std::string_view columnName, std::string_view value);
    void post();
    // Appends record line `lineNumber` of the source as a row: field N in
    // column c_colN. A record with a field for which there is no column fails
    // as setField does, the row appended with the fields before it.
    void appendRecordLine(const RecordSource& source, int lineNumber);
    // Room for `rows` more rows, so that a large table is allocated once.
    void reserve(int rows);

    void first();
    void next();
    bool atEnd() const;
    int rowCount() const;

    // Column of the current row; empty text when the table is at its end or the
    // column was never written. Throws JobError for an unknown column.
    const std::string& field(std::string_view columnName) const;

    void close(); // releases the rows

private:
    int columnIndex(std::string_view columnName) const;
    [[noreturn]] void fail(std::string_view message) const;
    std::string cut(std::string_view value, int column) const;
    const std::vector<std::string>& cellsOfCurrentRow() const;

    // A row is a record line's number, or WrittenRow plus an index into written_.
    static constexpr std::uint32_t WrittenRow = 0x80000000u;

    std::string name_;
    std::vector<std::string> columnNames_;
    // Column n is named "c_col<n+1>", every one: a record of no more fields
    // than columns fits.
    bool numberedColumns_ = true;
    std::vector<std::size_t> columnSizes_;
    std::vector<std::uint32_t> rows_;
    std::vector<std::vector<std::string>> written_;
    const JobLines* lines_ = nullptr;
    char delimiter_ = ',';
    char quote_ = '"';
    mutable int splitRow_ = -1; // the record row whose cells splitCells_ holds
    mutable std::vector<std::string> splitCells_;
    int current_ = -1;
    bool atEnd_ = true;
    bool editing_ = false;
    bool open_ = false;
};

// The 40 columns c_col1 .. c_col40 of 300 bytes each.
constexpr int DetailColumnCount = 40;
constexpr std::size_t DetailColumnSize = 300;

struct RecordSource {
    const JobLines* lines = nullptr;
    int firstRecordLine = 5;
    int lastLine = 0;
    char delimiter = ',';
    char quote = '"';
};

// Builds a table named `tableName` from the record lines of `recordType`. A
// record with more than 40 fields fails with the table's message followed by
// the job line's number.
std::unique_ptr<DetailTable> LoadDetailTable(const RecordSource& source, std::string tableName, char recordType);

// One pass over the job lines: records of type '2' go to `balances`, type '3'
// to `transactions`; both tables must be created with their columns and open.
void loadDetailTables(const RecordSource& source, DetailTable& balances, DetailTable& transactions);

// A new, opened table with the 40 detail columns.
std::unique_ptr<DetailTable> makeDetailTable(std::string tableName);

} // namespace slipforge::job
