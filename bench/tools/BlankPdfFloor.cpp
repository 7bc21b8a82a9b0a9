// The platform's floor for a whole rendering process: start Qt on the
// offscreen platform and write one blank A4 page to a PDF file with the
// engine's writer. slipforge-render on one job is measured against this.
//   blank_pdf_floor OUT.pdf

#include "docframe/EngineError.h"
#include "docframe/Output.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: blank_pdf_floor OUT.pdf\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    try {
        slipforge::docframe::PdfSink pdf(QString::fromLocal8Bit(argv[1]));
        pdf.addPage(slipforge::docframe::Page{1, {}});
        pdf.finish();
    } catch (const slipforge::docframe::EngineError& error) {
        std::fprintf(stderr, "blank_pdf_floor: %s\n", error.what());
        return 1;
    }
    return 0;
}
