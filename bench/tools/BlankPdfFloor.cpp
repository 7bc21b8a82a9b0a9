// The platform's floor for a whole rendering process: start Qt on the
// offscreen platform and write one blank A4 page to a PDF file. slipforge-render
// on one job is measured against this.
//   blank_pdf_floor OUT.pdf

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: blank_pdf_floor OUT.pdf\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&writer) || !painter.end()) {
        std::fputs("blank_pdf_floor: cannot write the PDF file\n", stderr);
        return 1;
    }
    return 0;
}
