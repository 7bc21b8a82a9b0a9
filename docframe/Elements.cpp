/*
 * Reads a data text's column from the current row, decoded from GBK; empty without a row.
 */
#include "Elements.h"

#include "job/DetailTable.h"
#include "job/Gbk.h"

namespace slipforge::docframe {

QString DataText::text() const {
    if (!dataSet_ || dataSet_->atEnd()) return {};
    return job::fromGbk(dataSet_->field(column_));
}

} // namespace slipforge::docframe
