#pragma once

// Helpers for document tests: build a document for a job (see JobBuilder.h)
// the way job control does, generate it and look items up by name.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "documents/SlipDocument.h"
#include "job/JobLines.h"
#include "tests/support/JobBuilder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace slipforge::testing {

// The job context job control hands a document for `lines`, without pictures.
inline documents::JobContext jobContext(const job::JobLines& lines, documents::FooterContacts footer = {},
                                        char delimiter = ',', char quote = '"') {
    return {&lines, delimiter, quote, std::move(footer), {}};
}

// Runs one generation.
inline std::vector<docframe::Page> generateDocument(const docframe::Report& document) {
    docframe::PageCollector collector;
    docframe::generate(document, collector);
    return std::move(collector.pages);
}

inline const docframe::PageItem* findItem(const docframe::Page& page, const QString& name) {
    for (const auto& item : page.items)
        if (item.name == name) return &item;
    return nullptr;
}

inline std::vector<const docframe::PageItem*> findAll(const docframe::Page& page, const QString& name) {
    std::vector<const docframe::PageItem*> found;
    for (const auto& item : page.items)
        if (item.name == name) found.push_back(&item);
    return found;
}

// The printed text of an item: its lines joined with newlines.
inline QString printedText(const docframe::PageItem& item) {
    QStringList lines;
    for (const auto& line : item.lines) lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace slipforge::testing
