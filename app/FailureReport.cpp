#include "FailureReport.h"

#include "jobrun/ProcessMessages.h"

#include <QGuiApplication>
#include <QStringList>

namespace slipforge::app {

namespace {

QString sentence(const QString& message) {
    if (message.isEmpty() || message.back() <= QLatin1Char('.')) return message;
    // A message in Chinese (a translated print failure) ends with the Chinese
    // full stop, and one that already ends a Chinese sentence gets none.
    static const QString chineseSentenceEnds = QStringLiteral("。！？");
    if (chineseSentenceEnds.contains(message.back())) return message;
    if (message.back() >= QChar(0x2E80)) return message + QStringLiteral("。");
    return message + QLatin1Char('.');
}

} // namespace

QString failureText(const QString& message) {
    // A printing failure's lines (the clerk's sentence, the administrator's
    // detail) each end as a sentence.
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines) line = sentence(line);
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QMessageBox> makeFailureBox(const QString& text) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
        QCoreApplication::translate("FailureReport", "The document could not be printed or shown, and its job file has "
                                                     "been kept. Correct the problem below, then send the job again."),
        QMessageBox::Ok);
    box->setInformativeText(text);
    return box;
}

bool platformShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("minimal"));
}

void reportFailure(const QString& message, FailureBox box) {
    const QString text = failureText(message);
    jobrun::tellOperator(text);
    if (box == FailureBox::Show && platformShowsWindows()) makeFailureBox(text)->exec();
}

} // namespace slipforge::app
