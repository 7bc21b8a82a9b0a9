#pragma once

#include <QString>

namespace slipforge::docframe {

// What a report tells a PDF reader about itself: its fill-in sets these, so
// they can name the customer.
struct DocumentInfo {
    QString title;   // the document's title and the customer's name
    QString author;  // the company that issues the document
    QString subject; // the kind of document
};

} // namespace slipforge::docframe
