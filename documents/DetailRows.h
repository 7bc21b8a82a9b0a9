#pragma once

#include "docframe/RowSource.h"
#include "job/DetailTable.h"

#include <memory>

namespace slipforge::documents {

// A detail table of the job presented to the report engine as rows of text:
// cells are decoded from GBK as they are read.
class DetailRows : public docframe::RowSource {
public:
    explicit DetailRows(std::unique_ptr<job::DetailTable> table) : table_(std::move(table)) {}

    void first() override { table_->first(); }
    void next() override { table_->next(); }
    bool atEnd() const override { return table_->atEnd(); }
    QString text(const std::string& column) const override;

    const job::DetailTable& table() const { return *table_; }

private:
    std::unique_ptr<job::DetailTable> table_;
};

} // namespace slipforge::documents
