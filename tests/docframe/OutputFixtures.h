#pragma once

// Small reports and PDF readers for the output tests: painting, printing and
// the preview.

#include "NumberedRows.h"
#include "docframe/Fonts.h"
#include "docframe/Page.h"
#include "docframe/Report.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::testing {

// A label of one line of `text`, its left end at x on its baseline, its box
// and width as the layout measures them.
inline docframe::PageItem textItem(const QString& text, const docframe::FontSpec& font, double x, double baseline) {
    using docframe::Fonts;
    docframe::PageItem item;
    item.kind = docframe::PageItem::Kind::Label;
    item.name = text;
    item.font = font;
    item.text = text;
    const double width = Fonts::textWidthMm(font, text);
    item.box = {x, baseline - Fonts::ascentMm(font), width, Fonts::lineHeightMm(font)};
    item.lines.push_back({text, x, baseline, width});
    return item;
}

// A report with a page header, a title and one sub-detail of `rows` rows, each
// showing "Row <n>" beside a rectangle, and a page footer. Counts its
// generations and after-prints; `beforeRow`, when given, runs before each row
// is laid out.
class CountingReport : public docframe::Report {
public:
    explicit CountingReport(int rows, const std::function<void()>& beforeRow = {})
        : rows_(std::make_shared<NumberedRows>(rows, QStringLiteral("Row "))) {
        using namespace docframe;
        const FontSpec song{QStringLiteral("宋体"), 12, false};
        addBand(BandKind::PageHeader, "PageHeader", 15)
            ->addLabel("lblHeader", {10, 2, 60, 5}, song, Align::Left, Sizing::Auto, QStringLiteral("页眉 Header"));
        addBand(BandKind::Title, "Title", 20)
            ->addLabel("lblTitle", {60, 5, 80, 7}, {QStringLiteral("宋体"), 16, true}, Align::Centre, Sizing::Fixed,
                       QStringLiteral("基金账户余额证明"));
        SubDetailBand* rowsBand = addSubDetail("SubDetail", 10, nullptr, nullptr);
        if (beforeRow) rowsBand->setBeforePrint([beforeRow](const Band&, const Fill&, bool&) { beforeRow(); });
        rowsBand->addShape("Cell", {5, 1, 90, 8});
        rowsBand->addDataText("RowText", {10, 2, 80, 6}, song, Align::Left, "c_col1");
        addBand(BandKind::PageFooter, "PageFooter", 12)
            ->addLabel("lblFooter", {20, 3, 100, 5}, song, Align::Left, Sizing::Auto,
                       QStringLiteral("公司网站：example"));
        BeforePrint = [this, rowsBand](docframe::Fill& fill, bool&) {
            ++generations;
            fill.setRows(*rowsBand, rows_);
        };
        AfterPrint = [this] { ++afterPrints; };
    }

    int generations = 0;
    int afterPrints = 0;

private:
    std::shared_ptr<NumberedRows> rows_;
};

// Runs a command-line tool with a bound on its run time; fails the test if
// the tool does not finish cleanly.
inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf, int page = 0) {
    // -raw keeps the content order and does not merge overlapping copies of a text.
    QStringList arguments{QStringLiteral("-raw")};
    if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    return runTool(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

inline int pdfPageCount(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A word as pdftotext -bbox places it, in millimetres from the paper's top-left.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QString pattern = QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QRegularExpression word(pattern);
    constexpr double mmPerPoint = 25.4 / 72;
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.push_back({match.captured(5), match.captured(1).toDouble() * mmPerPoint,
                         match.captured(2).toDouble() * mmPerPoint, match.captured(3).toDouble() * mmPerPoint,
                         match.captured(4).toDouble() * mmPerPoint});
    }
    return words;
}

} // namespace slipforge::testing
