// Printing a report: one generation streamed onto a printer, AfterPrint only
// once the printer holds the whole job. The printer is a PDF file here, so no
// print system is needed.

#include "OutputFixtures.h"

#include "docframe/Generator.h"
#include "docframe/PrintJob.h"
#include "job/JobError.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

using testing::CountingReport;
using testing::pdfPageCount;
using testing::pdfText;

// Each test gets a directory, a printer and a report of its own. Members are built in declaration
// order, so dir_ must stay above pdf_, which takes its path from it. They are destroyed in
// reverse, so the printer goes before the directory holding its file.
class PrintToPdf : public ::testing::Test {
protected:
    PrintToPdf() : printer_(QPrinter::HighResolution) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(pdf_);
        setUpForReports(printer_);
    }

    // The expected page count comes from laying out a fresh report of the same size in memory, so
    // it follows layout changes and leaves report_'s counters alone.
    static int pagesOf(int rows) {
        CountingReport report(rows);
        PageCollector collector;
        return generate(report, collector);
    }

    QTemporaryDir dir_;
    const QString pdf_ = dir_.filePath("printed.pdf");
    QPrinter printer_;
    CountingReport report_{60};
};

TEST_F(PrintToPdf, OneGenerationThenAfterPrintOnTheFinishedJob) {
    // No document has -1 pages, so the comparison below also fails if the handler does not run.
    int pagesWhenAfterPrintRan = -1;
    // Assigning a handler replaces the one set before, so this one has to keep the count itself.
    report_.AfterPrint = [&] {
        ++report_.afterPrints;
        // Reading the file inside the handler is the point: a PDF's page index is written at its
        // end, so a job still open would not give the full count.
        pagesWhenAfterPrintRan = pdfPageCount(pdf_);
    };
    printReport(report_, printer_);
    EXPECT_EQ(report_.generations, 1);
    EXPECT_EQ(report_.afterPrints, 1);
    EXPECT_EQ(pagesWhenAfterPrintRan, pagesOf(60));
    EXPECT_TRUE(pdfText(pdf_, 1).contains(QStringLiteral("基金账户余额证明")));
    EXPECT_TRUE(pdfText(pdf_, pagesWhenAfterPrintRan).contains(QStringLiteral("Row 60")));
}

TEST_F(PrintToPdf, KeepsToThePrintersPageRange) {
    // With three pages or more, page 2 is neither the first nor the last, so printing the wrong
    // end of the report would show.
    ASSERT_GE(pagesOf(60), 3);
    printer_.setPrintRange(QPrinter::PageRange);
    printer_.setFromTo(2, 2);
    printReport(report_, printer_);
    ASSERT_EQ(pdfPageCount(pdf_), 1);
    const QString printed = pdfText(pdf_);
    // The title stands on page 1 and the header is expected on page 2 as well: one absent and the
    // other present shows which page was printed.
    EXPECT_FALSE(printed.contains(QStringLiteral("基金账户余额证明")));
    EXPECT_TRUE(printed.contains(QStringLiteral("页眉 Header")));
    EXPECT_EQ(report_.afterPrints, 1);
}

// One way for a print to fail. `arrange` gets the report, the printer and the progress callback by
// reference and spoils one of them before printing starts.
struct FailedPrint {
    const char* name;
    std::function<void(CountingReport&, QPrinter&, PrintProgress&)> arrange;
    const char* message;

    friend void PrintTo(const FailedPrint& print, std::ostream* out) { *out << print.name; }
};

class FailedPrints : public PrintToPdf, public ::testing::WithParamInterface<FailedPrint> {};

TEST_P(FailedPrints, StopWithTheirMessageAndNoAfterPrint) {
    PrintProgress progress;
    GetParam().arrange(report_, printer_, progress);
    try {
        printReport(report_, printer_, progress);
        // FAIL() returns from the test rather than throwing, so the catch below does not swallow
        // it.
        FAIL() << "printed";
    } catch (const job::JobError& error) {
        // Only the start is compared, which leaves room for details after the message.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(GetParam().message)) << error.what();
    }
    EXPECT_EQ(report_.afterPrints, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedPrints,
    ::testing::Values(
        FailedPrint{"CancelledAfterFirstPage",
                    [](CountingReport&, QPrinter&, PrintProgress& progress) {
                        // The answer false stops the job: 0 < 1 lets it go on, 1 < 1 ends it after
                        // the first page.
                        progress = [](int pagesPrinted) { return pagesPrinted < 1; };
                    },
                    "Printing was cancelled"},
        FailedPrint{"FillInError",
                    [](CountingReport& report, QPrinter&, PrintProgress&) {
                        report.BeforePrint = [](bool&) { throw job::JobError("Month of date is not a number"); };
                    },
                    "Month of date is not a number"},
        FailedPrint{"UnwritableOutput",
                    [](CountingReport&, QPrinter& printer, PrintProgress&) {
                        printer.setOutputFileName("/nonexistent-slipforge-folder/printed.pdf");
                    },
                    "Cannot print on the PDF file \"/nonexistent-slipforge-folder/printed.pdf\""},
        FailedPrint{"NoPrinterAtAll",
                    [](CountingReport&, QPrinter& printer, PrintProgress&) { printer.setOutputFileName({}); },
                    "No printer is installed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Printing with no printer installed must fail before any fill-in, so the job
// is kept. The print system is read once per process, so the check runs in a
// child process pointed at a print server that does not exist.
TEST(Print, WithoutAnyPrinterFailsBeforeTheFillIn) {
    // The same test body runs in both processes. The child must return from this branch, or it
    // would start a child of its own without end.
    if (qEnvironmentVariableIsSet("SLIPFORGE_NO_PRINTER_CHILD")) {
        CountingReport report(3);
        try {
            report.Print();
            FAIL() << "printed";
        } catch (const job::JobError& error) {
            EXPECT_STREQ(error.what(), "No printer is installed");
        }
        EXPECT_EQ(report.generations, 0);
        return;
    }
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SLIPFORGE_NO_PRINTER_CHILD", "1");
    // The socket path lies in a new, empty directory, so no server can be listening there.
    environment.insert("CUPS_SERVER", dir.filePath("no-print-server.sock"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // CUPS takes a default printer's name from these two variables, so a developer's own setting
    // must not reach the child.
    environment.remove("PRINTER");
    environment.remove("LPDEST");
    QProcess child;
    child.setProcessEnvironment(environment);
    // The filter repeats this test's suite and name and must be changed with them.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Print.WithoutAnyPrinterFailsBeforeTheFillIn")});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child test did not finish";
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough, since a run whose filter matches no test also ends with
    // 0.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace slipforge::docframe
