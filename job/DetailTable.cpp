/*
 * Keeps the detail records of a job as table rows and hands out their cells by column name.
 * Loading counts the wanted records first to reserve room, then stores one line number per record.
 * The line is split into cells when field() first asks about that row, and the split is kept until
 * another record row is read. Rows made by append() and setField() hold their cells in written_
 * instead, while rows_ keeps both kinds in order. Columns have to be defined before open(), rows
 * added after it.
 */
#include "DetailTable.h"

#include "Gbk.h"
#include "JobError.h"
#include "Record.h"

#include <algorithm>
#include <charconv>

namespace slipforge::job {

namespace {

constexpr std::string_view ColumnPrefix = "c_col";

std::string detailColumnName(int number) { return std::string(ColumnPrefix) + std::to_string(number); }

// Calls visit(recordType, lineNumber) for each job line from the first record
// line to the last line; lines past the end are empty and never records.
template <typename Visit>
void forEachRecordLine(const RecordSource& source, Visit visit) {
    if (source.lines == nullptr) return;
    const int last = std::min(source.lastLine, source.lines->count());
    for (int n = std::max(source.firstRecordLine, 1); n <= last; ++n) visit(recordType(source.lines->line(n)), n);
}

int countRecords(const RecordSource& source, char type) {
    int count = 0;
    forEachRecordLine(source, [&](char lineType, int) { count += lineType == type; });
    return count;
}

} // namespace

DetailTable::DetailTable(std::string name) : name_(std::move(name)) {}

void DetailTable::fail(std::string_view message) const { throw JobError(name_ + ": " + std::string(message)); }

// One column whose name does not match its position clears numberedColumns_ for good, and
// appendRecordLine() then has to count the fields of every record.
void DetailTable::defineColumn(std::string columnName, std::size_t size) {
    if (open_) fail("Cannot perform this operation on an open dataset");
    numberedColumns_ = numberedColumns_ && columnName == detailColumnName(int(columnNames_.size()) + 1);
    columnNames_.push_back(std::move(columnName));
    columnSizes_.push_back(size);
}

// The column definitions stay, so a closed table can be opened again without defining them anew.
void DetailTable::open() {
    rows_.clear();
    written_.clear();
    splitRow_ = -1;
    current_ = -1;
    atEnd_ = true;
    editing_ = false;
    open_ = true;
}

void DetailTable::append() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    // The top bit tells the two kinds of row apart: the third written row is stored as 0x80000002,
    // while a record row is a plain positive line number.
    rows_.push_back(WrittenRow | std::uint32_t(written_.size()));
    written_.emplace_back(columnNames_.size());
    current_ = rowCount() - 1;
    atEnd_ = false;
    editing_ = true;
}

void DetailTable::setField(std::string_view columnName, std::string_view value) {
    // The column is looked up first, so an unknown name is reported even when no row is being
    // edited. editing_ also guards the index below: it is true only while current_ stands on a row
    // made by append().
    const int column = columnIndex(columnName);
    if (!editing_) fail("Dataset not in edit or insert mode");
    written_[rows_[std::size_t(current_)] & ~WrittenRow][std::size_t(column)] = cut(value, column);
}

void DetailTable::post() { editing_ = false; }

void DetailTable::reserve(int rows) { rows_.reserve(rows_.size() + std::size_t(std::max(rows, 0))); }

void DetailTable::appendRecordLine(const RecordSource& source, int lineNumber) {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    // The source is kept once for the table, not per row, so all record rows are split with the
    // lines, delimiter and quote of the latest call.
    lines_ = source.lines;
    delimiter_ = source.delimiter;
    quote_ = source.quote;
    rows_.push_back(std::uint32_t(lineNumber));
    current_ = rowCount() - 1;
    atEnd_ = false;
    editing_ = false;
    // A record has at most one field more than it has delimiters, so most
    // are known to fit without walking their fields.
    const std::string_view line = source.lines->line(lineNumber);
    if (numberedColumns_ && std::size_t(std::count(line.begin(), line.end(), delimiter_)) + 1 <= columnNames_.size())
        return;
    // Delimiters inside quoted values make the quick test too high: a record with 45 commas may
    // still have 40 fields. Only the last field's name is looked up, for the error it raises: with
    // 40 columns, 41 fields fail on c_col41. An empty line has no fields and passes.
    if (const int fields = CountRecordFields(line, delimiter_, quote_)) columnIndex(detailColumnName(fields));
}

// Cut on a whole character, so a cell never ends in half a Chinese character.
std::string DetailTable::cut(std::string_view value, int column) const {
    // With a size of 300, a double-byte character that starts at the 300th byte is left out whole
    // and the cell keeps 299 bytes.
    return std::string(value.substr(0, wholeCharacterPrefix(value, columnSizes_[std::size_t(column)])));
}

// Needs current_ to be a valid row, which field() ensures by testing atEnd_ first. For a record
// row the result refers to splitCells_, so it changes once another record row is read.
const std::vector<std::string>& DetailTable::cellsOfCurrentRow() const {
    const std::uint32_t row = rows_[std::size_t(current_)];
    if (row & WrittenRow) return written_[row & ~WrittenRow];
    if (splitRow_ != current_) {
        // Every cell is emptied first, or a short record would show the remaining fields of the
        // record split before it.
        splitCells_.assign(columnNames_.size(), std::string());
        for (const RecordField& field : SplitRecord(lines_->line(int(row)), delimiter_, quote_)) {
            if (field.number > int(columnNames_.size())) break; // refused when the row was appended
            const int column = columnIndex(detailColumnName(field.number));
            splitCells_[std::size_t(column)] = cut(field.value, column);
        }
        splitRow_ = current_;
    }
    return splitCells_;
}

void DetailTable::first() {
    editing_ = false;
    current_ = rows_.empty() ? -1 : 0;
    atEnd_ = rows_.empty();
}

// Stepping past the last row leaves current_ on it and only sets atEnd_, which is what makes
// field() return empty text from then on.
void DetailTable::next() {
    editing_ = false;
    if (atEnd_) return;
    if (current_ + 1 < rowCount())
        ++current_;
    else
        atEnd_ = true;
}

bool DetailTable::atEnd() const { return atEnd_; }

int DetailTable::rowCount() const { return static_cast<int>(rows_.size()); }

const std::string& DetailTable::field(std::string_view columnName) const {
    static const std::string empty;
    // Looked up before the end test, so a wrong column name fails on an empty table too.
    const int column = columnIndex(columnName);
    if (atEnd_) return empty;
    return cellsOfCurrentRow()[static_cast<std::size_t>(column)];
}

void DetailTable::close() {
    // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(rows_);
    std::vector<std::vector<std::string>>().swap(written_);
    std::vector<std::string>().swap(splitCells_);
    splitRow_ = -1;
    current_ = -1;
    atEnd_ = true;
    editing_ = false;
    open_ = false;
}

// Every detail column is looked up for every field of every record, so the
// usual name "c_col<N>" goes straight to column N when that is where it stands.
int DetailTable::columnIndex(std::string_view columnName) const {
    if (columnName.starts_with(ColumnPrefix)) {
        const std::string_view digits = columnName.substr(ColumnPrefix.size());
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The name is compared as well as the number: "c_col07" also reads as 7 but is not the
        // name "c_col7", so it goes on to the search by full name.
        if (error == std::errc() && end == digits.data() + digits.size() && number >= 1 &&
            number <= columnNames_.size() && columnNames_[number - 1] == columnName)
            return static_cast<int>(number - 1);
    }
    const auto found = std::find(columnNames_.begin(), columnNames_.end(), columnName);
    if (found == columnNames_.end()) fail("Field '" + std::string(columnName) + "' not found");
    return static_cast<int>(found - columnNames_.begin());
}

std::unique_ptr<DetailTable> makeDetailTable(std::string tableName) {
    auto table = std::make_unique<DetailTable>(std::move(tableName));
    for (int number = 1; number <= DetailColumnCount; ++number)
        table->defineColumn(detailColumnName(number), DetailColumnSize);
    // Opened only after the loop, because defineColumn() refuses an open table.
    table->open();
    return table;
}

namespace {

// The job line's number follows the table's own message, so that the operator
// finds the record.
void appendRecord(DetailTable& table, const RecordSource& source, int lineNumber) {
    try {
        table.appendRecordLine(source, lineNumber);
    } catch (const JobError& error) {
        throw JobError(error.message() + " (job line " + std::to_string(lineNumber) + " has more than " +
                       std::to_string(DetailColumnCount) + " fields)");
    }
}

} // namespace

// The cursor is left on the last record loaded, so a reader calls first() before walking the rows.
std::unique_ptr<DetailTable> LoadDetailTable(const RecordSource& source, std::string tableName, char recordType) {
    auto table = makeDetailTable(std::move(tableName));
    table->reserve(countRecords(source, recordType));
    forEachRecordLine(source, [&](char type, int n) {
        if (type == recordType) appendRecord(*table, source, n);
    });
    return table;
}

void loadDetailTables(const RecordSource& source, DetailTable& balances, DetailTable& transactions) {
    balances.reserve(countRecords(source, '2'));
    transactions.reserve(countRecords(source, '3'));
    // Both tables keep their records in job line order; records of other types are passed over.
    forEachRecordLine(source, [&](char type, int n) {
        if (type == '2') appendRecord(balances, source, n);
        if (type == '3') appendRecord(transactions, source, n);
    });
}

} // namespace slipforge::job
