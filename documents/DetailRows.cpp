/*
 * Decodes the named GBK field to a QString on every call.
 */
#include "DetailRows.h"

#include "job/Gbk.h"

namespace slipforge::documents {

QString DetailRows::text(const std::string& column) const { return job::fromGbk(table_->field(column)); }

} // namespace slipforge::documents
