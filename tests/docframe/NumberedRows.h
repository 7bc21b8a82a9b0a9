#pragma once

#include "docframe/RowSource.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace slipforge::testing {

// Rows whose one column c_col1 holds "<prefix>1", "<prefix>2", ... in row
// order; like a freshly loaded table they stand on their last row until first().
class NumberedRows : public docframe::RowSource {
public:
    NumberedRows(int rows, QString prefix)
        : rows_(rows), current_(rows > 0 ? rows - 1 : 0), prefix_(std::move(prefix)) {}
    void first() override { current_ = 0; }
    void next() override { ++current_; }
    bool atEnd() const override { return current_ >= rows_; }
    QString text(const std::string& column) const override {
        if (column != "c_col1") throw std::invalid_argument("no column " + column);
        return atEnd() ? QString() : prefix_ + QString::number(current_ + 1);
    }

private:
    int rows_;
    int current_;
    QString prefix_;
};

} // namespace slipforge::testing
