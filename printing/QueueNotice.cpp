#include "QueueNotice.h"

#include "jobrun/ProcessMessages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

namespace slipforge::printing {

namespace {

// The translation context these texts are listed under in translations/.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::QueueNotice)
};

// The offscreen and minimal platforms show no window: a box there would only wait.
bool platformShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

} // namespace

QString queueNotice(const PrintDestination& destination) {
    if (!destination.paused && destination.stateReasons.isEmpty()) return {};
    // Only a paused printer can say nothing: a troubled one names its reasons.
    const QString reason = printerReason(destination);
    const QString waiting = Text::tr("The document is waiting in the queue of the printer \"%1\", which says: %2.")
                                .arg(destination.name, reason.isEmpty() ? Text::tr("paused") : reason);
    const QString todo =
        destination.paused
            ? Text::tr("It prints once the printer is resumed: ask the print administrator to resume it "
                       "(cupsenable %1). Do not send the job again.")
                  .arg(destination.name)
            : Text::tr("It prints once the printer's problem is put right (paper, toner, power or cable). "
                       "Do not send the job again.");
    return waiting + QLatin1Char(' ') + todo;
}

void showQueueNotice(const QString& notice) {
    jobrun::tellOperator(notice);
    if (!platformShowsWindows()) return;
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), notice, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("queueNotice"));
    QTimer::singleShot(QueueNoticeLifeMs, &box, &QMessageBox::accept);
    box.exec();
}

} // namespace slipforge::printing
