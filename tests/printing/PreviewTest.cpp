// The print preview, driven by code instead of a person: it shows the pages
// of one generation, and each print from it is a further generation followed
// by AfterPrint.

#include "OutputFixtures.h"

#include "docframe/EngineError.h"
#include "docframe/Generator.h"
#include "printing/PreviewWindow.h"
#include "printing/ReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace slipforge::printing {
namespace {

using testing::CountingReport;

void trigger(PreviewWindow& window, const char* actionName) {
    auto* action = window.findChild<QAction*>(QLatin1String(actionName));
    ASSERT_NE(action, nullptr) << actionName;
    action->trigger();
}

const QString NoPrintService = QStringLiteral("The print service is not running, so nothing can be printed.");

class Preview : public ::testing::Test {
protected:
    // Prints from the preview find no print service, whatever the machine has.
    Preview() { cupsSetServer(QFile::encodeName(dir_.filePath("no-print-server.sock")).constData()); }
    ~Preview() override {
        PreviewWindow::setAutomation({});
        cupsSetServer(nullptr);
    }

    // Opens the report's preview and lets `act` work the window once it is
    // shown. The window is closed when `act` returns, and after a time bound
    // in any case, so that no test can hang on it.
    static void preview(docframe::Report& report, std::function<void(PreviewWindow&)> act) {
        PreviewWindow::setAutomation([act = std::move(act)](PreviewWindow& window) {
            QTimer::singleShot(60000, &window, [&window] {
                ADD_FAILURE() << "preview still open";
                window.close();
            });
            auto close = qScopeGuard([&window] { window.close(); });
            ASSERT_TRUE(window.waitForAllPages(60000)) << "the pages were not all generated";
            act(window);
        });
        previewReport(report, QStringLiteral("test job"));
    }

    static int pagesOf(int rows) {
        CountingReport report(rows);
        docframe::PageCollector collector;
        return docframe::generate(report, collector);
    }

    QTemporaryDir dir_;
    CountingReport report_{60};
};

TEST_F(Preview, ShowsOneGenerationAndNavigatesItsPages) {
    const int pageCount = pagesOf(60);
    ASSERT_GE(pageCount, 3);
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
        for (const char* zoom : {"zoomToFit", "zoomTo100", "zoomToWidth", "zoomIn", "zoomOut"}) trigger(window, zoom);
        // Zooming repaints the stored pages; the fill-in does not run again.
        EXPECT_EQ(window.pageCount(), pageCount);
        EXPECT_EQ(report_.generations, 1);
        for (const char* other : {"printerSetup", "print", "close"})
            EXPECT_NE(window.findChild<QAction*>(QLatin1String(other)), nullptr) << other;
    });
    EXPECT_TRUE(acted);
    EXPECT_EQ(report_.generations, 1);
    EXPECT_EQ(report_.afterPrints, 0);
}

TEST_F(Preview, FailedPrintKeepsTheWindowOpenAndFailsThePreviewCall) {
    try {
        preview(report_, [&](PreviewWindow& window) {
            trigger(window, "print");
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.lastPrintError().startsWith(NoPrintService)) << window.lastPrintError().toStdString();
            EXPECT_EQ(report_.generations, 1);
        });
        FAIL() << "the failed print was not reported";
    } catch (const FailureShown& error) {
        // Marked as shown in the window, so that the program does not show it a second time.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(NoPrintService)) << error.what();
    } catch (const Failure& error) {
        ADD_FAILURE() << "not marked as shown in the preview: " << error.what();
    }
    EXPECT_EQ(report_.afterPrints, 0);
}

// Printer setup chooses a printer and prints nothing; without a print service
// it says so and offers nothing to choose.
TEST_F(Preview, PrinterSetupWithoutAPrintServiceOffersNothing) {
    preview(report_, [&](PreviewWindow& window) {
        bool dialogSeen = false;
        QTimer inspector;
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == &window) return;
            dialogSeen = true;
            auto* choose = dialog->findChild<QPushButton*>(QStringLiteral("choosePrinter"));
            EXPECT_TRUE(choose && !choose->isEnabled());
            dialog->reject();
        });
        inspector.start(10);
        trigger(window, "printerSetup");
        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(window.chosenPrinter().isEmpty());
        EXPECT_EQ(report_.generations, 1);
    });
    EXPECT_EQ(report_.afterPrints, 0);
}

TEST_F(Preview, NeedsADisplay) {
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal") GTEST_SKIP() << "a display is available";
    try {
        previewReport(report_, QStringLiteral("test job"));
        FAIL() << "a preview opened where nobody can see it";
    } catch (const docframe::EngineError& error) {
        EXPECT_STREQ(error.what(), "Print preview needs a display; set DISPLAY or print instead");
    }
    EXPECT_EQ(report_.generations, 0);
}

} // namespace
} // namespace slipforge::printing
