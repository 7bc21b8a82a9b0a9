// How a failed job is told to the operator.

#include "app/FailureReport.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace slipforge::app {
namespace {

TEST(FailureReport, AppendsAFullStopAfterCharactersAboveIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Cannot open file /tmp/job/", "Cannot open file /tmp/job/."},   // "/" comes after "."
        {"Cannot open file /tmp/job1", "Cannot open file /tmp/job1."},
        {"'2014-1' is not a valid integer value", "'2014-1' is not a valid integer value."},
        {"mdtTemp2: Field 'c_col41' not found", "mdtTemp2: Field 'c_col41' not found."},
        {"Already ends with a full stop.", "Already ends with a full stop."},
        {"Ends with a hyphen -", "Ends with a hyphen -"},                 // "-" comes before "."
        {"Ends with a bracket )", "Ends with a bracket )"},
        {"结束于汉字", "结束于汉字。"},
        {"已是一句话。", "已是一句话。"},
        {"Ends with a quote \"x\"", "Ends with a quote \"x\""},     // '"' comes before "." too
        {"", ""},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(failureText(QString::fromUtf8(message)), QString::fromUtf8(text)) << message;
}

TEST(FailureReport, BoxHasTheApplicationTitleTheErrorIconAndOneOkButton) {
    const QString title = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("函递输出"));
    const auto box = makeFailureBox(QStringLiteral("Cannot open file /tmp/a.job."));
    QGuiApplication::setApplicationDisplayName(title);

    EXPECT_EQ(box->windowTitle(), QStringLiteral("函递输出"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Cannot open file /tmp/a.job."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
}

TEST(FailureReport, NeverWaitsForAPersonWhereNoWindowCanBeSeen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_FALSE(platformShowsWindows());
}

} // namespace
} // namespace slipforge::app
