#pragma once

// A stand-in for the PDF writer, for tests of the tagged PDF's structure:
// pages written with PdfStructure's marks around each item, with Helvetica
// text in place of the document's fonts, and the programs that read them back.

#include "docframe/pdf/PdfFile.h"
#include "docframe/pdf/PdfStructure.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

namespace slipforge::testing {

using docframe::Page;
using docframe::PageItem;
using docframe::TextLine;
using docframe::pdf::ObjectRef;
using docframe::pdf::PdfDictionary;
using docframe::pdf::PdfFile;
using docframe::pdf::pdfInteger;
using docframe::pdf::pdfReference;
using docframe::pdf::pdfReferenceArray;
using docframe::pdf::PdfStructure;

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr int RunMilliseconds = 60'000;

// What the stand-in writes for a text: the text itself, or the item's name.
enum class StandInText { Texts, Names };

inline std::string pdfString(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('('), QStringLiteral("\\("))
        .replace(QLatin1Char(')'), QStringLiteral("\\)"));
    return "(" + escaped.toStdString() + ")";
}

// Stand-in operators for an item: its lines in Helvetica (or, when `byName`,
// its name once in place of its first line, for texts Helvetica cannot show),
// or its box filled.
inline std::string paintedItem(const PageItem& item, StandInText text) {
    const auto pt = [](double mm) { return std::to_string(mm * PointsPerMm); };
    const double paperHeight = 297;
    if (item.lines.empty())
        return "0.9 g " + pt(item.box.left) + " " + pt(paperHeight - item.box.top - item.box.height) + " " +
               pt(item.box.width) + " " + pt(item.box.height) + " re f\n";
    std::string operators;
    for (const TextLine& line : item.lines) {
        const QString& shown = text == StandInText::Names ? item.name : line.text;
        operators += "0 g BT /F1 9 Tf " + pt(line.x) + " " + pt(paperHeight - line.baseline) + " Td " +
                     pdfString(shown) + " Tj ET\n";
        if (text == StandInText::Names) break;
    }
    return operators;
}

// Writes the pages the way the PDF writer does: every item's operators
// between PdfStructure's open and close, the structure finished last.
inline void writeTaggedPdf(const std::vector<Page>& pages, const QString& path, StandInText text) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    PdfFile file(out);
    PdfStructure structure(file);
    const ObjectRef font = file.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    const ObjectRef tree = file.reserve();
    std::vector<ObjectRef> kids;
    for (const Page& page : pages) {
        const ObjectRef pageObject = file.reserve();
        std::string content;
        for (const PageItem& item : page.items) {
            content += structure.open(item, pageObject);
            content += paintedItem(item, text);
            content += structure.close(item);
        }
        PdfDictionary dictionary;
        dictionary.set("Type", "/Page")
            .set("Parent", pdfReference(tree))
            .set("MediaBox", "[0 0 595.2756 841.8898]")
            .set("Resources", "<</Font<</F1 " + pdfReference(font) + ">>>>")
            .set("Contents", pdfReference(file.addStream({}, content)));
        if (const auto key = structure.endPage(pageObject)) dictionary.set("StructParents", pdfInteger(*key));
        file.put(pageObject, dictionary.text());
        kids.push_back(pageObject);
    }
    file.put(tree, "<</Type/Pages/Kids" + pdfReferenceArray(kids) + "/Count " + std::to_string(pages.size()) + ">>");
    PdfDictionary catalog;
    catalog.set("Type", "/Catalog").set("Pages", pdfReference(tree));
    structure.finish(catalog);
    file.finish(file.add(catalog.text()), file.add("<<>>"));
}

struct Finished {
    int exitCode;
    QString output;
};

inline Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(RunMilliseconds)) {
        process.kill();
        process.waitForFinished(RunMilliseconds);
        return {-1, program + QStringLiteral(" did not finish")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError())};
}

// Poppler's `pdfinfo -struct-text` in the outline's form: an element's text
// lines joined onto its line, "(block)" and the colon of attributes dropped.
inline QString popplerOutline(const QString& structText) {
    QStringList lines;
    for (const QString& line : structText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('"'))) {
            if (lines.last().endsWith(QLatin1Char('"'))) {
                lines.last().chop(1);
                lines.last() += trimmed.mid(1);
            } else {
                lines.last() += QLatin1Char(' ') + trimmed;
            }
        } else if (trimmed.startsWith(QLatin1Char('/'))) {
            lines.last() += QLatin1Char(' ') + trimmed;
        } else {
            QString element = line;
            element.remove(QStringLiteral(" (block)"));
            if (element.endsWith(QLatin1Char(':'))) element.chop(1);
            lines << element;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline QString withoutLanguages(QString outline) {
    return outline.remove(QRegularExpression(QStringLiteral("\\[[^]]*\\]")));
}

// Only the element types and languages, as MuPDF's outline shows them.
inline QString typesOnly(const QString& outline) {
    static const QRegularExpression AfterType(QStringLiteral("^(\\s*\\S+) .*$"));
    QStringList lines = outline.split(QLatin1Char('\n'));
    lines.replaceInStrings(AfterType, QStringLiteral("\\1"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace slipforge::testing
