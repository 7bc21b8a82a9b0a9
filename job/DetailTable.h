#pragma once

#include "JobLines.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

// An in-memory table of text columns with a cursor, one row per detail record.
// Cells hold GBK bytes, cut to the column size on a whole character.
class DetailTable {
public:
    explicit DetailTable(std::string name);

    const std::string& name() const { return name_; }

    void defineColumn(std::string columnName, std::size_t size);
    void open();                // empty and at its end
    void append();              // new empty current row, being edited; fails on a closed table
    // Throws JobError("<table>: Field '<column>' not found") for an unknown column,
    // and JobError when no appended row is being edited.
    void setField(std::string_view columnName, std::string_view value);
    void post();

    void first();
    void next();
    bool atEnd() const;
    int rowCount() const;

    // Column of the current row; empty text when the table is at its end or the
    // column was never written. Throws JobError for an unknown column.
    const std::string& field(std::string_view columnName) const;

    void close();               // releases the rows

private:
    int columnIndex(std::string_view columnName) const;
    [[noreturn]] void fail(std::string_view message) const;

    std::string name_;
    std::vector<std::string> columnNames_;
    std::vector<std::size_t> columnSizes_;
    std::vector<std::vector<std::string>> rows_;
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

// Builds a table named `tableName` from the record lines of `recordType`.
std::unique_ptr<DetailTable> LoadDetailTable(const RecordSource& source, std::string tableName, char recordType);

// One pass over the job lines: records of type '2' go to `balances`, type '3'
// to `transactions`; both tables must be created with their columns and open.
void LoadDetailTables(const RecordSource& source, DetailTable& balances, DetailTable& transactions);

// A new, opened table with the 40 detail columns.
std::unique_ptr<DetailTable> makeDetailTable(std::string tableName);

} // namespace slipforge::job
