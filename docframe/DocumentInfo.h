#pragma once

#include <QString>

namespace slipforge::docframe {

// What a report tells a PDF reader about itself: the report gives what it is
// (Report::info), and each generation's fill-in may name the customer (Fill::info).
struct DocumentInfo {
    QString title;   // the document's title and the customer's name
    QString author;  // the company that issues the document
    QString subject; // the kind of document

    friend bool operator==(const DocumentInfo&, const DocumentInfo&) = default;
};

} // namespace slipforge::docframe
