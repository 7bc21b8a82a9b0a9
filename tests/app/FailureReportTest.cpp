// How a failed job is told to the operator.

#include "app/FailureReport.h"
#include "jobrun/Translations.h"
#include "printing/PrintFailureText.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::app {
namespace {

// Follows a failure from its raw message to what the operator reads. The first tests cover the
// punctuation that failureText adds, the message box built around the finished text, and the check
// for a platform without visible windows. The last one builds each printing failure in both
// languages, passes it through failureText and splits the result into the clerk's line and the
// detail. Display name and language are application-wide state, so the tests that change them put
// them back.
TEST(FailureReport, AppendsAFullStopAfterCharactersAboveIt) {
    // The last character of each line decides: one that sorts after "." (0x2E) gains a stop, one
    // before it does not. So "/" (0x2F) and "1" (0x31) gain one, while "-" (0x2D) and ")" (0x29)
    // stay bare. A Chinese ending gains the Chinese stop instead, and a line already ending in
    // that stop is left alone although it sorts far above ".". Empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Cannot open file /tmp/job/", "Cannot open file /tmp/job/."}, // "/" comes after "."
        {"Cannot open file /tmp/job1", "Cannot open file /tmp/job1."},
        {"'2014-1' is not a valid integer value", "'2014-1' is not a valid integer value."},
        {"mdtTemp2: Field 'c_col41' not found", "mdtTemp2: Field 'c_col41' not found."},
        {"Already ends with a full stop.", "Already ends with a full stop."},
        {"Ends with a hyphen -", "Ends with a hyphen -"}, // "-" comes before "."
        {"Ends with a bracket )", "Ends with a bracket )"},
        {"结束于汉字", "结束于汉字。"},
        {"已是一句话。", "已是一句话。"},
        {"Ends with a quote \"x\"", "Ends with a quote \"x\""}, // '"' comes before "." too
        {"", ""},
        {"Printing failed\nCUPS: Broken pipe", "Printing failed.\nCUPS: Broken pipe."}, // each line a sentence
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(failureText(QString::fromUtf8(message)), QString::fromUtf8(text)) << message;
}

TEST(FailureReport, BoxHasTheApplicationTitleTheErrorIconAndOneOkButton) {
    // The old name is restored right after the box is built, before any check, so an assertion
    // that ends the test early cannot leave the changed name to later tests. It also means the box
    // has to keep the title it was given at creation.
    const QString title = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("函递输出"));
    const auto box = makeFailureBox(QStringLiteral("Cannot open file /tmp/a.job."));
    QGuiApplication::setApplicationDisplayName(title);

    EXPECT_EQ(box->windowTitle(), QStringLiteral("函递输出"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Cannot open file /tmp/a.job."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // Guards the front() call below, which needs a non-empty list.
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
}

TEST(FailureReport, NeverWaitsForAPersonWhereNoWindowCanBeSeen) {
    // The result below is only meaningful on the offscreen platform, so the test stops if it was
    // started on another one.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_FALSE(platformShowsWindows());
}

// Every printing failure in both languages: the clerk's line says what
// happened and what the clerk can do, the detail names the real cause and the
// administrator's command, and no line ends in a doubled full stop once the
// operator's text is made of it.
TEST(FailureReport, PrintingFailuresTellTheClerkAndTheAdministrator) {
    using printing::PrintFailureText;
    struct Case {
        // Only labels the failure output, so that a broken expectation can be traced to its row.
        const char* kind;
        QString text;
        std::pair<const char*, const char*> clerk; // English, Chinese
        std::pair<const char*, const char*> detail;
        const char* notInDetail; // a cause that is not this one
    };
    // A function rather than a constant, because the texts are made in the language current at the
    // time of the call. It has to be called again after each useLanguage; a list built once would
    // keep the first language and fail the Chinese round.
    const auto cases = [] {
        // Ends in its own full stop, as does the "Paper out." passed with it, which puts the check
        // for doubled stops to work.
        const QString refusal = QStringLiteral("Destination \"PDF\" is not accepting jobs.");
        return std::vector<Case>{
            {"no scheduler",
             PrintFailureText::serviceNotRunning(QStringLiteral("/run/cups/cups.sock")),
             {"is not running", "没有运行"},
             {"systemctl start cups", "systemctl start cups"},
             "default"},
            {"frozen scheduler",
             PrintFailureText::serviceNotAnswering(QStringLiteral("/run/cups/cups.sock"), 10),
             {"does not answer", "没有响应"},
             {"no answer within 10 seconds", "10 秒内没有应答"},
             "default"},
            {"no printer",
             PrintFailureText::noPrinter(QStringLiteral("/run/cups/cups.sock")),
             {"No printer is installed", "尚未安装打印机"},
             {"lpadmin -p PRINTER", "lpadmin -p PRINTER"},
             "systemctl"},
            {"no default printer",
             PrintFailureText::noDefaultPrinter(),
             {"Printer setup", "打印设置"},
             {"lpoptions -d PRINTER", "lpoptions -d PRINTER"},
             "systemctl"},
            {"printer gone",
             PrintFailureText::printerGone(QStringLiteral("PDF")),
             {"no longer exists", "已不存在"},
             {"lpstat -p", "lpstat -p"},
             "systemctl"},
            {"refusing printer",
             PrintFailureText::refused(QStringLiteral("PDF"), refusal, QStringLiteral("Paper out.")),
             {"does not take jobs", "不接受作业"},
             {"cupsaccept PDF", "cupsaccept PDF"},
             "systemctl"},
            {"denied",
             PrintFailureText::denied(QStringLiteral("PDF"), QStringLiteral("Forbidden")),
             {"You may not print", "无权使用"},
             {"allow:USER", "allow:USER"},
             "cupsaccept"},
            {"failed write",
             PrintFailureText::failedWhile(QStringLiteral("PDF"), QStringLiteral("sending the document"),
                                           QStringLiteral("Broken pipe")),
             {"failed", "打印失败"},
             {"Broken pipe", "Broken pipe"},
             "cupsaccept"},
            {"cancelled", PrintFailureText::cancelled(), {"cancelled", "已取消"}, {"removed", "删除"}, "CUPS"},
        };
    };
    for (const jobrun::Language language : {jobrun::Language::English, jobrun::Language::SimplifiedChinese}) {
        jobrun::useLanguage(language);
        const bool chinese = language == jobrun::Language::SimplifiedChinese;
        for (const Case& c : cases()) {
            // Punctuation is added before the split, so both lines are checked as the operator
            // would get them.
            const QString text = failureText(c.text);
            const QString clerk = PrintFailureText::clerkLine(text);
            const QString detail = PrintFailureText::detailLine(text);
            // Takes the second text of a pair in the Chinese round and the first otherwise;
            // commands such as "cupsaccept PDF" are the same in both.
            const auto expected = [chinese](const auto& pair) {
                return QString::fromUtf8(chinese ? pair.second : pair.first);
            };
            EXPECT_TRUE(clerk.contains(expected(c.clerk))) << c.kind << ": " << clerk.toStdString();
            EXPECT_TRUE(detail.contains(expected(c.detail))) << c.kind << ": " << detail.toStdString();
            // Keeps one cause from being reported with the remedy of another: a denied user's
            // detail must name allow:USER and not cupsaccept. Case is ignored, so "CUPS" in the
            // cancelled row rules out "cups" as well.
            EXPECT_FALSE(detail.contains(QString::fromUtf8(c.notInDetail), Qt::CaseInsensitive))
                << c.kind << ": " << detail.toStdString();
            // The clerk's line is the clerk's language; commands stay out of it.
            EXPECT_EQ(clerk.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), chinese)
                << c.kind << ": " << clerk.toStdString();
            // Checked apart from the script test above, since a Chinese line could hold a Latin
            // command and still pass that one.
            EXPECT_FALSE(clerk.contains(QStringLiteral("systemctl")) || clerk.contains(QStringLiteral("lpoptions")))
                << c.kind;
            // Covers both kinds of stop and their mixtures, because a Latin message set into a
            // Chinese sentence could end in ".。" without containing "..".
            for (const char* doubled : {"..", "。。", ".。", "。."})
                EXPECT_FALSE(text.contains(QString::fromUtf8(doubled))) << c.kind << ": " << text.toStdString();
        }
    }
    // The expectations in the loop do not end the test when they fail, so this line is reached
    // after failures too and later tests start in English.
    jobrun::useLanguage(jobrun::Language::English);
}

} // namespace
} // namespace slipforge::app
