// slipforge with a program instead of a person at the queue notice:
//   slipforge_notice_driver JOB DELIMARG QUOTEARG
// runs the very same program as slipforge; when the window telling that the
// job waits in a printer's queue shows, writes its text to standard output as
// "notice: TEXT" and presses OK; with SLIPFORGE_DRIVER_SCREENSHOT set, first
// saves a picture of the window there (PNG). For the end-to-end printing tests.

#include "app/ProgramEntry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs when the program creates its application object.
void watchForTheQueueNotice() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->objectName() != QLatin1String("queueNotice")) continue;
            std::printf("notice: %s\n", box->text().toUtf8().constData());
            if (const char* picture = std::getenv("SLIPFORGE_DRIVER_SCREENSHOT"))
                box->grab().save(QFile::decodeName(picture), "PNG");
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer->start(5);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheQueueNotice)

int main(int argc, char** argv) { return slipforge::app::runProgram(argc, argv); }
