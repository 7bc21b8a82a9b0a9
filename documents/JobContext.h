#pragma once

#include "job/DetailTable.h"
#include "job/JobLines.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string_view>

namespace slipforge::documents {

// The company's contact details printed in every document's footer lines.
struct FooterContacts {
    QString hotline; // printed after "澄川基金客户服务热线："
    QString website; // printed after "公司网站："
};

// A document's pictures by what they show; a missing one prints empty.
struct DocumentPictures {
    std::shared_ptr<const QImage> banner; // across the top of every page
    std::shared_ptr<const QImage> seal;   // the company's seal (not on the confirmations)
};

// Everything one job hands its document: the job's lines (which must outlive
// the document), its record settings and what the program's surroundings give.
struct JobContext {
    static constexpr int FirstRecordLine = 5;

    const job::JobLines* lines = nullptr;
    char delimiter = ',';
    char quote = '"';
    FooterContacts footer;
    DocumentPictures pictures;

    // Job lines 3 and 4, unchanged (GBK): the statement period's first and last day.
    std::string_view ParamLine1() const { return lines->line(3); }
    std::string_view ParamLine2() const { return lines->line(4); }
    int LastLine() const { return lines->count(); }
    job::RecordSource recordSource() const { return {lines, FirstRecordLine, LastLine(), delimiter, quote}; }
};

} // namespace slipforge::documents
