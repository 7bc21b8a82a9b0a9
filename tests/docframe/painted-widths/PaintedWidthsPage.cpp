// Prints one page of texts that hold kerning pairs, in every face the layouts
// use, through the engine's PDF writer, and writes the page dump beside it:
// check-painted-widths.py reads the glyph positions back and compares them
// with the unkerned advances the layout measured.
//
// It also paints the same texts with kerning switched on, straight through Qt,
// into a control PDF: the check must see the kerning there, or it could not
// see it in the real page either.
//
// Usage: slipforge_painted_widths_page PAGE.pdf PAGE.json CONTROL.pdf

#include "docframe/Band.h"
#include "docframe/Fonts.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/PageJson.h"
#include "docframe/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

using namespace slipforge::docframe;

struct Sample {
    FontSpec font;
    QString text;
};

// Kerning pairs Liberation Serif and Liberation Sans kern by default (AV, To,
// WA, Ty, LT), alone and chained, and Chinese lines with full-width
// punctuation and a Latin pair in them; together in every size the documents
// print, since a size the PDF device cannot give in whole pixels would widen
// every advance.
const Sample Samples[] = {
    {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("AV")},
    {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("To")},
    {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("WA")},
    {{QStringLiteral("Times New Roman"), 16, true}, QStringLiteral("AVAWATyLTo")},
    {{QStringLiteral("MS Sans Serif"), 12, false}, QStringLiteral("AVAWATyLTo")},
    {{QStringLiteral("宋体"), 12, false}, QStringLiteral("兹证明截止2014年12月31日，投资者AV（To）：")},
    {{QStringLiteral("宋体"), 9, false}, QStringLiteral("20230101澄川成长精选混合AVTo")},
    {{QStringLiteral("Times New Roman"), 11, false}, QStringLiteral("AVAWATyLTo")},
    {{QStringLiteral("宋体"), 14, true}, QStringLiteral("基金账户信息确认书AV")},
    {{QStringLiteral("宋体"), 18, true}, QStringLiteral("交易对账单AVTo")},
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The same lines painted by Qt with kerning on, at the places the layout gave.
bool writeKernedControl(const QString& path, const Page& page) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins({});
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (const PageItem& item : page.items) {
        if (item.lines.empty()) continue;
        QFont font = Fonts::qfont(item.font);
        font.setKerning(true);
        font.setStyleStrategy(QFont::PreferDefault);   // shaping on, so kerning applies
        painter.setFont(font);
        for (const TextLine& line : item.lines)
            painter.drawText(QPointF(line.x * pixelsPerMm, line.baseline * pixelsPerMm), line.text);
    }
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PAGE.pdf PAGE.json CONTROL.pdf\n", argv[0]);
        return 2;
    }
    const QString pdf = QString::fromLocal8Bit(argv[1]);
    const QString dump = QString::fromLocal8Bit(argv[2]);
    const QString control = QString::fromLocal8Bit(argv[3]);

    Report report;
    Band* band = report.addBand(BandKind::Title, QStringLiteral("Samples"), 200);
    double top = 10;
    int n = 0;
    for (const Sample& sample : Samples) {
        band->addLabel(QStringLiteral("sample%1").arg(++n), {10, top, 180, 10}, sample.font, Align::Left,
                       Sizing::Auto, sample.text);
        top += 15;
    }
    PageCollector pages;
    generate(report, pages);
    if (pages.pages.size() != 1) {
        std::fprintf(stderr, "expected one page, got %zu\n", pages.pages.size());
        return 1;
    }
    if (!writeFile(dump, QJsonDocument(pagesToJsonObject(pages.pages)).toJson())) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (!writeKernedControl(control, pages.pages[0])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    const DocumentInfo info{QStringLiteral("Painted widths"), QString(), QString()};   // the sink keeps a reference
    PdfSink sink(pdf, info);
    sink.addPage(pages.pages[0]);
    sink.finish();
    return 0;
}
