#pragma once

// Helpers for document tests: build a job from UTF-8 text, build a document
// for it the way job control does, generate it and look items up by name.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "documents/SlipDocument.h"
#include "job/Gbk.h"
#include "job/JobLines.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace slipforge::testing {

// Job lines from UTF-8 lines, encoded as GBK the way hosts write them.
inline job::JobLines jobFromLines(const QStringList& lines) {
    std::string bytes;
    for (const QString& line : lines) {
        bytes += job::toGbk(line);
        bytes += "\r\n";
    }
    return job::JobLines::fromBytes(bytes);
}

// A quoted, comma-delimited record of the given type whose fields are the
// given values, field 1 being the type itself.
inline QString record(char type, const QStringList& fieldsFrom2) {
    QStringList quoted{QStringLiteral("\"%1\"").arg(QChar(type))};
    for (const QString& value : fieldsFrom2) quoted << QStringLiteral("\"%1\"").arg(value);
    return quoted.join(QLatin1Char(','));
}

// A record of `count` fields whose field n (2 <= n <= count) is the value given
// for n, the others empty; values for fields beyond `count` are left out.
inline QString recordWithFields(char type, int count, const std::vector<std::pair<int, QString>>& values) {
    QStringList fields;
    for (int n = 2; n <= count; ++n) fields << QString();
    for (const auto& [number, value] : values)
        if (number >= 2 && number <= count) fields[number - 2] = value;
    return record(type, fields);
}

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
