// slipforge with a program instead of a person at the preview window:
//   slipforge_preview_driver PRINTS JOB DELIMARG QUOTEARG
// runs the very same program as slipforge; when the preview window is shown
// it waits for every page, reports the number of pages, presses print PRINTS
// times, reports each print's outcome (with the status bar's confirmation on
// the next line) and closes the window; with SLIPFORGE_DRIVER_SAVE_PDF set,
// first saves the pages shown as a PDF there; with SLIPFORGE_DRIVER_SCREENSHOT
// set, saves a picture of the window there (PNG) before closing it. For the
// end-to-end preview tests.

#include "app/ProgramEntry.h"
#include "printing/PreviewWindow.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: slipforge_preview_driver PRINTS JOB DELIMARG QUOTEARG\n", stderr);
        return 2;
    }
    const int prints = std::atoi(argv[1]);
    slipforge::printing::PreviewWindow::setAutomation([prints](slipforge::printing::PreviewWindow& window) {
        if (!window.waitForAllPages(60000)) std::puts("preview: the pages were not all generated within 60 s");
        std::printf("preview pages: %d\n", window.pageCount());
        if (const char* saveTo = std::getenv("SLIPFORGE_DRIVER_SAVE_PDF")) {
            try {
                window.savePdf(QFile::decodeName(saveTo));
            } catch (const std::exception& error) {
                std::printf("save: %s\n", error.what());
            }
        }
        for (int i = 1; i <= prints; ++i) {
            window.print();
            const QString error = window.lastPrintError();
            std::printf("print %d: %s\n", i, error.isEmpty() ? "ok" : error.toLocal8Bit().constData());
            if (error.isEmpty()) std::printf("status: %s\n", window.statusMessage().toLocal8Bit().constData());
        }
        std::fflush(stdout);
        if (const char* picture = std::getenv("SLIPFORGE_DRIVER_SCREENSHOT"))
            window.grab().save(QFile::decodeName(picture), "PNG");
        window.reject();
    });
    argv[1] = argv[0];
    return slipforge::app::runProgram(argc - 1, argv + 1);
}
