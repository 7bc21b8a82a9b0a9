// slipforge with the preview timed instead of looked at:
//   preview_bench JOB DELIMARG QUOTEARG
// runs the very same program as slipforge; once the preview window is shown it
// paints the page on screen, prints the wall-clock time (milliseconds since
// the epoch) at which the first page stood painted, waits for every page,
// shows the last one, prints the page count and closes the window. For
// preview-bench.sh, which times whole runs.

#include "app/ProgramEntry.h"
#include "printing/PageView.h"
#include "printing/PreviewWindow.h"

#include <QDateTime>

#include <cstdio>

int main(int argc, char** argv) {
    using slipforge::printing::PreviewWindow;
    PreviewWindow::setAutomation([](PreviewWindow& window) {
        window.pageView().viewport()->repaint();
        std::printf("first page painted: %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
        if (!window.waitForAllPages(600000)) std::puts("the pages were not all generated within 10 minutes");
        window.pageView().setCurrentPage(window.pageCount());
        window.pageView().viewport()->repaint();
        std::printf("all pages: %lld\npages: %d\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    window.pageCount());
        window.reject();
    });
    return slipforge::app::runProgram(argc, argv);
}
