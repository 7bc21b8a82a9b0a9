#include "job/DetailTable.h"

#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/Record.h"

#include <algorithm>
#include <charconv>

namespace slipforge::job {

namespace {

constexpr std::string_view ColumnPrefix = "c_col";

std::string detailColumnName(int number) { return std::string(ColumnPrefix) + std::to_string(number); }

// Calls visit(recordType, line) for each job line from the first record line to
// the last line; lines past the end are empty and never records.
template <typename Visit>
void forEachRecordLine(const RecordSource& source, Visit visit) {
    if (source.lines == nullptr) return;
    const int last = std::min(source.lastLine, source.lines->count());
    for (int n = std::max(source.firstRecordLine, 1); n <= last; ++n) {
        const std::string& line = source.lines->line(n);
        visit(recordType(line), line);
    }
}

// Field N goes to column c_colN. A failing field leaves the fields before it
// stored and the row unposted.
void appendRecord(DetailTable& table, std::string_view line, const RecordSource& source) {
    table.append();
    for (const RecordField& field : SplitRecord(line, source.delimiter, source.quote))
        table.setField(detailColumnName(field.number), field.value);
    table.post();
}

} // namespace

DetailTable::DetailTable(std::string name) : name_(std::move(name)) {}

void DetailTable::fail(std::string_view message) const { throw JobError(name_ + ": " + std::string(message)); }

void DetailTable::defineColumn(std::string columnName, std::size_t size) {
    if (open_) fail("Cannot perform this operation on an open dataset");
    columnNames_.push_back(std::move(columnName));
    columnSizes_.push_back(size);
}

void DetailTable::open() {
    rows_.clear();
    current_ = -1;
    atEnd_ = true;
    editing_ = false;
    open_ = true;
}

void DetailTable::append() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    rows_.emplace_back(columnNames_.size());
    current_ = rowCount() - 1;
    atEnd_ = false;
    editing_ = true;
}

void DetailTable::setField(std::string_view columnName, std::string_view value) {
    const int column = columnIndex(columnName);
    if (!editing_) fail("Dataset not in edit or insert mode");
    const auto at = static_cast<std::size_t>(column);
    // Cut on a whole character, so a cell never ends in half a Chinese character.
    rows_[static_cast<std::size_t>(current_)][at] = value.substr(0, wholeCharacterPrefix(value, columnSizes_[at]));
}

void DetailTable::post() { editing_ = false; }

void DetailTable::first() {
    editing_ = false;
    current_ = rows_.empty() ? -1 : 0;
    atEnd_ = rows_.empty();
}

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
    const int column = columnIndex(columnName);
    if (atEnd_) return empty;
    return rows_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(column)];
}

void DetailTable::close() {
    std::vector<std::vector<std::string>>().swap(rows_);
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
        if (error == std::errc() && end == digits.data() + digits.size() && number >= 1
            && number <= columnNames_.size() && columnNames_[number - 1] == columnName)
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
    table->open();
    return table;
}

std::unique_ptr<DetailTable> LoadDetailTable(const RecordSource& source, std::string tableName, char recordType) {
    auto table = makeDetailTable(std::move(tableName));
    forEachRecordLine(source, [&](char type, const std::string& line) {
        if (type == recordType) appendRecord(*table, line, source);
    });
    return table;
}

void LoadDetailTables(const RecordSource& source, DetailTable& balances, DetailTable& transactions) {
    forEachRecordLine(source, [&](char type, const std::string& line) {
        if (type == '2') appendRecord(balances, line, source);
        if (type == '3') appendRecord(transactions, line, source);
    });
}

} // namespace slipforge::job
