#pragma once

#include <QString>

#include <string>

namespace slipforge::docframe {

// The rows a sub-detail band prints, read through a cursor: whoever fills a
// report presents its data through this, as text ready to print.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool atEnd() const = 0;
    // The current row's text in `column`; empty at the end. May throw when the
    // source has no such column.
    virtual QString text(const std::string& column) const = 0;
};

} // namespace slipforge::docframe
