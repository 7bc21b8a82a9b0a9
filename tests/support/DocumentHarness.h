#pragma once

// Helpers for document tests: hand a job (see JobBuilder.h) to a document the
// way job control does, generate it and look items up by name.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "documents/SlipDocument.h"
#include "job/JobLines.h"
#include "job/WrappingBox.h"
#include "tests/support/JobBuilder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace slipforge::testing {

// Sets the document contract as job control does and runs one generation.
inline std::vector<docframe::Page> generateDocument(documents::SlipDocument& document, const job::JobLines& lines,
                                                    job::WrappingBox& box, char delimiter = ',', char quote = '"') {
    document.Delimiter = delimiter;
    document.QuoteChar = quote;
    document.ParamLine1 = lines.line(3);
    document.ParamLine2 = lines.line(4);
    document.JobLines = &lines;
    document.FirstRecordLine = 5;
    document.LastLine = lines.count();
    document.WrappingBox = &box;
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
