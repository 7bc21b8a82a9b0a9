// What the clerk is told about a job the scheduler holds on a printer that
// will not print it soon. The window itself is driven end to end by
// tests/app/print-through-cups.sh.

#include "printing/QueueNotice.h"

#include <gtest/gtest.h>

namespace slipforge::printing {
namespace {

// Builds printers by hand and compares the notice for each with its full text, so no scheduler is
// needed. A notice has three parts: the document is waiting, what the printer says, and what the
// clerk can do. Whether the printer is paused picks the last part, and one that is neither paused
// nor gives a reason gets an empty notice. The builder fixes the name as paper, which the expected
// texts repeat.
PrintDestination printer(bool paused, const char* message, QStringList reasons) {
    PrintDestination destination;
    destination.name = QStringLiteral("paper");
    destination.paused = paused;
    destination.stateMessage = QString::fromUtf8(message);
    destination.stateReasons = std::move(reasons);
    return destination;
}

TEST(QueueNotice, NamesThePrinterItsReasonAndWhatToDo) {
    // Expected for a paused printer even when it also reports media-empty-error, since new paper
    // alone would not resume it.
    const QString resume =
        QStringLiteral(" It prints once the printer is resumed: ask the print administrator to resume "
                       "it (cupsenable paper). Do not send the job again.");
    const QString putRight =
        QStringLiteral(" It prints once the printer's problem is put right (paper, toner, power or "
                       "cable). Do not send the job again.");
    const QString waiting =
        QStringLiteral("The document is waiting in the queue of the printer \"paper\", which says: ");
    // A message and reasons are joined by a semicolon, reasons among themselves by commas. With
    // neither, a paused printer says just paused. A message alone, such as idle on a running
    // printer, gives no notice.
    const struct {
        const char* name;
        PrintDestination destination;
        QString notice;
    } cases[] = {
        {"ready", printer(false, "", {}), QString()},
        {"ready, with a message only", printer(false, "idle", {}), QString()},
        {"paused with the administrator's reason", printer(true, "缺纸 out of paper", {}),
         waiting + QStringLiteral("缺纸 out of paper.") + resume},
        {"paused and out of paper", printer(true, "", {QStringLiteral("media-empty-error")}),
         waiting + QStringLiteral("media-empty-error.") + resume},
        {"paused without a word", printer(true, "", {}), waiting + QStringLiteral("paused.") + resume},
        {"running but out of paper and toner",
         printer(false, "", {QStringLiteral("media-empty-error"), QStringLiteral("toner-low-warning")}),
         waiting + QStringLiteral("media-empty-error, toner-low-warning.") + putRight},
        {"running but offline", printer(false, "Printer is not responding", {QStringLiteral("offline-report")}),
         waiting + QStringLiteral("Printer is not responding; offline-report.") + putRight},
    };
    for (const auto& test : cases) EXPECT_EQ(queueNotice(test.destination), test.notice) << test.name;
}

} // namespace
} // namespace slipforge::printing
