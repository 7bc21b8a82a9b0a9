// The print preview, driven by code instead of a person: it shows the pages
// of one generation, and each print from it is a further generation followed
// by AfterPrint.

#include "OutputFixtures.h"

#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/PreviewWindow.h"
#include "job/JobError.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

using testing::CountingReport;
using testing::pdfPageCount;
using testing::pdfText;

// Finds the action by its object name, so a renamed action fails here. The assertion returns from
// this function only: the caller carries on with its next step although the action was never
// triggered.
void trigger(PreviewWindow& window, const char* actionName) {
    auto* action = window.findChild<QAction*>(QLatin1String(actionName));
    ASSERT_NE(action, nullptr) << actionName;
    action->trigger();
}

class Preview : public ::testing::Test {
protected:
    // The automation is static and outlives each test. Clearing it keeps a hook whose captured
    // locals are gone from being called by a later preview, and NeedsADisplay counts on none being
    // set.
    ~Preview() override { PreviewWindow::setAutomation({}); }

    // Opens the report's preview and lets `act` work the window once it is
    // shown. The window is closed when `act` returns, and after a time bound
    // in any case, so that no test can hang on it.
    static void preview(Report& report, std::function<void(PreviewWindow&)> act) {
        // The hook only stores `act`; it runs inside report.Preview() below. That is why the
        // tests' lambdas can capture locals by reference.
        PreviewWindow::setAutomation([act = std::move(act)](PreviewWindow& window) {
            // The window is the timer's context, so the timer dies with it and can't touch a
            // closed preview's memory. It fires only while an event loop runs, such as that of a
            // dialog `act` has left open.
            QTimer::singleShot(60000, &window, [&window] {
                ADD_FAILURE() << "preview still open";
                window.close();
            });
            // A guard rather than a last statement: the window also closes when `act` throws or an
            // assertion returns from it early.
            auto close = qScopeGuard([&window] { window.close(); });
            act(window);
        });
        report.Preview();
    }

    // The print is done when this returns: callers read the counters and lastPrintError() straight
    // afterwards.
    static void printToPdf(PreviewWindow& window, const QString& path) {
        window.printer().setOutputFormat(QPrinter::PdfFormat);
        window.printer().setOutputFileName(path);
        trigger(window, "print");
    }

    // Counts pages with a report of its own, which leaves the counters of `report_` at zero for
    // the test.
    static int pagesOf(int rows) {
        CountingReport report(rows);
        PageCollector collector;
        return generate(report, collector);
    }

    // The same 60 rows are given to pagesOf() and to the reference report below; change them
    // together or the page counts and texts no longer match.
    CountingReport report_{60};
    QTemporaryDir dir_;
};

TEST_F(Preview, ShowsOneGenerationAndNavigatesItsPages) {
    const int pageCount = pagesOf(60);
    // With three pages the walk below goes 3, 2, 1, 2. With two, previousPage would already land
    // on page 1 and firstPage would prove nothing.
    ASSERT_GE(pageCount, 3);
    // Without this flag the test would pass with every check in the lambda skipped if the hook
    // were never called.
    bool acted = false;
    preview(report_, [&](PreviewWindow& window) {
        acted = true;
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.pageCount(), pageCount);
        trigger(window, "lastPage");
        EXPECT_EQ(window.currentPage(), pageCount);
        trigger(window, "previousPage");
        EXPECT_EQ(window.currentPage(), pageCount - 1);
        trigger(window, "firstPage");
        EXPECT_EQ(window.currentPage(), 1);
        trigger(window, "nextPage");
        EXPECT_EQ(window.currentPage(), 2);
        for (const char* zoom : {"zoomToFit", "zoomTo100", "zoomToWidth"}) trigger(window, zoom);
        // Repainting shows the stored pages; the fill-in does not run again.
        window.findChild<QPrintPreviewWidget*>()->updatePreview();
        EXPECT_EQ(window.pageCount(), pageCount);
        EXPECT_EQ(report_.generations, 1);
        for (const char* other : {"printerSetup", "print", "close"})
            EXPECT_NE(window.findChild<QAction*>(QLatin1String(other)), nullptr) << other;
    });
    EXPECT_TRUE(acted);
    EXPECT_EQ(report_.generations, 1);
    EXPECT_EQ(report_.afterPrints, 0);
}

TEST_F(Preview, EachPrintIsAFurtherGenerationWithAfterPrint) {
    const QString first = dir_.filePath("first.pdf");
    const QString second = dir_.filePath("second.pdf");
    int previewPages = 0;
    preview(report_, [&](PreviewWindow& window) {
        previewPages = window.pageCount();
        printToPdf(window, first);
        // The preview's own generation is the first, so generations stay one ahead of afterPrints:
        // 2 and 1 here, 3 and 2 after the second print.
        EXPECT_EQ(report_.generations, 2);
        EXPECT_EQ(report_.afterPrints, 1);
        printToPdf(window, second);
        EXPECT_EQ(report_.generations, 3);
        EXPECT_EQ(report_.afterPrints, 2);
        EXPECT_TRUE(window.lastPrintError().isEmpty()) << window.lastPrintError().toStdString();
        trigger(window, "close");
    });
    EXPECT_EQ(report_.afterPrints, 2);

    // The printed pages are the previewed ones.
    ASSERT_EQ(pdfPageCount(first), previewPages);
    const QString reference = dir_.filePath("reference.pdf");
    {
        // A separate report written straight to a PDF, without the window, gives the expected
        // text. The block ends the sink's life before the file is read.
        CountingReport same(60);
        PdfSink sink(reference, same.info);
        generate(same, sink);
    }
    for (int page = 1; page <= previewPages; ++page) {
        // Comparing page by page also catches a row that moved across a page break, which the text
        // of the whole file might hide.
        EXPECT_EQ(pdfText(first, page), pdfText(reference, page)) << "page " << page;
        EXPECT_EQ(pdfText(second, page), pdfText(reference, page)) << "page " << page;
    }
}

TEST_F(Preview, FailedPrintKeepsTheWindowOpenAndFailsThePreviewCall) {
    try {
        // The failure surfaces twice: at once in lastPrintError(), with the window still usable,
        // and as a JobError from report.Preview() once the window has closed.
        preview(report_, [&](PreviewWindow& window) {
            printToPdf(window, "/nonexistent-slipforge-folder/printed.pdf");
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.lastPrintError().startsWith("Cannot print on the PDF file"))
                << window.lastPrintError().toStdString();
        });
        FAIL() << "the failed print was not reported";
    } catch (const job::JobError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Cannot print on the PDF file")) << error.what();
    }
    EXPECT_EQ(report_.afterPrints, 0);
}

TEST_F(Preview, APrintThatSucceedsAfterAFailureMakesItGood) {
    // No try block here: an exception left over from the first print would fail the test.
    preview(report_, [&](PreviewWindow& window) {
        printToPdf(window, "/nonexistent-slipforge-folder/printed.pdf");
        EXPECT_FALSE(window.lastPrintError().isEmpty());
        printToPdf(window, dir_.filePath("printed.pdf"));
        EXPECT_TRUE(window.lastPrintError().isEmpty());
    });
    // Two prints were tried, but only the one that succeeded counts.
    EXPECT_EQ(report_.afterPrints, 1);
}

// Printer setup changes the printer for later prints only: the sheet stays
// whole and the previewed pages are not generated again.
TEST_F(Preview, PrinterSetupOpensItsDialogAndKeepsTheSheetWhole) {
    preview(report_, [&](PreviewWindow& window) {
        window.printer().setOutputFormat(QPrinter::PdfFormat);
        window.printer().setOutputFileName(dir_.filePath("set-up.pdf"));
        // Accepts the setup dialog as soon as it is up.
        bool dialogSeen = false;
        QTimer acceptor;
        // The trigger below blocks while the dialog is open, so the dialog is accepted from a
        // timer tick in its event loop. The preview can itself be the active modal widget, hence
        // the check against `window`.
        QObject::connect(&acceptor, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == &window) return;
            dialogSeen = true;
            dialog->accept();
        });
        // Must start before the trigger, which would otherwise wait for a person.
        acceptor.start(10);
        trigger(window, "printerSetup");
        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(window.printer().fullPage());
        EXPECT_EQ(window.printer().pageLayout().margins(), QMarginsF());
        EXPECT_EQ(report_.generations, 1);
    });
}

TEST_F(Preview, NeedsADisplay) {
    const QString platform = QGuiApplication::platformName();
    // These two platforms put nothing on a screen; on others the preview would really open and
    // wait.
    if (platform != "offscreen" && platform != "minimal") GTEST_SKIP() << "a display is available";
    try {
        report_.Preview();
        FAIL() << "a preview opened where nobody can see it";
    } catch (const job::JobError& error) {
        EXPECT_STREQ(error.what(), "Print preview needs a display; set DISPLAY or print instead");
    }
    // The refusal comes before any page is generated.
    EXPECT_EQ(report_.generations, 0);
}

} // namespace
} // namespace slipforge::docframe
