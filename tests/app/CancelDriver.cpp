// slipforge with a program instead of a person at the printing window:
//   slipforge_cancel_driver PAGE JOB DELIMARG QUOTEARG
// runs the very same program as slipforge and presses Cancel in the progress
// window once it has sent page PAGE (0: as soon as the window shows). For the
// end-to-end printing tests.

#include "app/ProgramEntry.h"

#include <QApplication>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int cancelAtPage = 0;

// Runs when the program creates its application object.
void watchForTheProgressWindow() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (!progress || !progress->isVisible() || progress->wasCanceled()) continue;
            static const QRegularExpression sentPage(QStringLiteral("^Printing page (\\d+)"));
            const QRegularExpressionMatch sent = sentPage.match(progress->labelText());
            if (cancelAtPage > 0 && (!sent.hasMatch() || sent.captured(1).toInt() < cancelAtPage)) continue;
            std::printf("cancelled at: %s\n", progress->labelText().toUtf8().constData());
            std::fflush(stdout);
            progress->cancel();
        }
    });
    timer->start(5);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheProgressWindow)

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: slipforge_cancel_driver PAGE JOB DELIMARG QUOTEARG\n", stderr);
        return 2;
    }
    cancelAtPage = std::atoi(argv[1]);
    argv[1] = argv[0];
    return slipforge::app::runProgram(argc - 1, argv + 1);
}
