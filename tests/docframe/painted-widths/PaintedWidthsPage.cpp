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

#include "PaintedSamples.h"
#include "docframe/Output.h"
#include "docframe/PageJson.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

using namespace slipforge::docframe;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool writeKernedControl(const QString& path, const Page& page) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins({});
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    slipforge::testing::paintKerned(painter, page);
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

    const std::vector<Page> pages = slipforge::testing::layOutPaintedSamples();
    if (pages.size() != 1) {
        std::fprintf(stderr, "expected one page, got %zu\n", pages.size());
        return 1;
    }
    if (!writeFile(dump, QJsonDocument(pagesToJsonObject(pages)).toJson())) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (!writeKernedControl(control, pages[0])) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    PdfSink sink(pdf);
    sink.begin({QStringLiteral("Painted widths"), QString(), QString()});
    sink.addPage(pages[0]);
    sink.finish();
    return 0;
}
