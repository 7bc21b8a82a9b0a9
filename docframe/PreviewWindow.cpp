/*
 * Generates a report once into a list of pages and shows that list in a window with page
 * navigation and zoom. The preview widget asks for its content through a signal, and the stored
 * pages are painted onto the device it supplies. Printing takes another path: it hands the report
 * itself, the job name and the chosen queue to printReport, and a failure comes back as a message
 * box and a stored text. Printer setup changes only the queue name that the next print reads. A
 * process-wide callback can drive the window in place of a person.
 */
#include "PreviewWindow.h"

#include "Generator.h"
#include "Output.h"
#include "PrintJob.h"
#include "PrintProgressWindow.h"
#include "PrinterSetupDialog.h"
#include "StopSignals.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace slipforge::docframe {

namespace {

// The static is built on the first call, so it can be used at any time during start-up. All
// windows share it; an empty function means no automation.
std::function<void(PreviewWindow&)>& automation() {
    static std::function<void(PreviewWindow&)> act;
    return act;
}

// The view paints whole A4 sheets, the layout keeping its own margins.
void showWholeA4Sheets(QPrinter& printer) {
    printer.setFullPage(true);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
    // A layout starts in standard mode, where the paint area is what the margins leave; full-page
    // mode makes it the whole sheet.
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
}

std::vector<Page> generatePages(Report& report) {
    PageCollector collector;
    generate(report, collector);
    // The pages are a member of a local object, so without the explicit move the return would copy
    // them.
    return std::move(collector.pages);
}

} // namespace

// The pages are generated before any child widget exists, so a report that fails to generate
// throws from here and no window appears. The report is kept by reference for later prints and
// must outlive the window.
PreviewWindow::PreviewWindow(Report& report, QString jobName, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), report_(report),
      pages_(generatePages(report)), printer_(QPrinter::HighResolution), jobName_(std::move(jobName)) {
    setWindowTitle(QStringLiteral("Print preview"));
    showWholeA4Sheets(printer_);

    view_ = new QPrintPreviewWidget(&printer_, this);
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintPages);
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::showPageNumber);
    pageNumber_ = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolBar());
    layout->addWidget(view_);
    resize(900, 1000);
    setWindowState(windowState() | Qt::WindowMaximized);
}

QToolBar* PreviewWindow::makeToolBar() {
    auto* bar = new QToolBar(this);
    // The slot is a template parameter so that lambdas and member functions can both be passed.
    // Having the window as receiver ends the connections with it.
    auto add = [&](const char* objectName, const QString& text, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QLatin1String(objectName));
        connect(action, &QAction::triggered, this, slot);
    };
    add("firstPage", QStringLiteral("First"), [this] { view_->setCurrentPage(1); });
    add("previousPage", QStringLiteral("Previous"), [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    add("nextPage", QStringLiteral("Next"), [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    add("lastPage", QStringLiteral("Last"), [this] { view_->setCurrentPage(view_->pageCount()); });
    bar->addWidget(pageNumber_);
    bar->addSeparator();
    add("zoomToFit", QStringLiteral("Fit"), [this] { view_->fitInView(); });
    add("zoomTo100", QStringLiteral("100 %"), [this] {
        // The fit modes work out the factor again when the view is resized; custom mode keeps it
        // at 1.0.
        view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view_->setZoomFactor(1.0);
    });
    add("zoomToWidth", QStringLiteral("Page width"), [this] { view_->fitToWidth(); });
    bar->addSeparator();
    add("printerSetup", QStringLiteral("Printer setup..."), &PreviewWindow::setUpPrinter);
    add("print", QStringLiteral("Print"), &PreviewWindow::print);
    bar->addSeparator();
    add("close", QStringLiteral("Close"), &QDialog::reject);
    return bar;
}

int PreviewWindow::pageCount() const { return view_->pageCount(); }

int PreviewWindow::currentPage() const { return view_->currentPage(); }

void PreviewWindow::paintPages(QPrinter* device) {
    QPainter painter(device);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // A new page is started only between pages: three pages make two calls, and a call after
        // the last would add a blank sheet.
        if (i > 0) device->newPage();
        paintPage(painter, pages_[i]);
    }
}

void PreviewWindow::showPageNumber() {
    pageNumber_->setText(QStringLiteral("  Page %1 of %2  ").arg(view_->currentPage()).arg(view_->pageCount()));
}

void PreviewWindow::print() {
    // A second click while a print runs (its progress window processes
    // events) must not start another job.
    if (printing_) return;
    printing_ = true;
    // Cleared before the attempt, so a cancelled print does not leave an earlier failure's message
    // behind.
    lastPrintError_.clear();
    // The print runs inside this window's event loop, so nothing may escape
    // from it: a failure is shown here and the window stays open.
    try {
        // Declared inside the try block, so the progress window is gone before a handler runs and
        // cannot cover the error box.
        PrintProgressWindow progress(this);
        printReport(report_, chosenPrinter_, jobName_, &progress);
    } catch (const PrintCancelled&) {
    } catch (const Stopped&) {
        reject();   // the preview call reports the stop once the window is closed
    } catch (const std::exception& error) {
        // Handlers are tried in order, so those for a cancel and a stop must stay above this
        // general one.
        lastPrintError_ = QString::fromStdString(error.what());
        auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), lastPrintError_,
                                    QMessageBox::Ok, this);
        // open() returns at once and the box outlives this call, so it deletes itself on closing;
        // otherwise each failure would leave one more hidden child until the window goes.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    printing_ = false;
}

void PreviewWindow::setUpPrinter() {
    PrinterSetupDialog dialog(chosenPrinter_, this);
    // Cancelling the dialog leaves the earlier choice in force.
    if (dialog.exec() == QDialog::Accepted) chosenPrinter_ = dialog.chosenPrinter();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being hidden, but the automation
    // runs only the first time.
    if (automated_ || !automation()) return;
    automated_ = true;
    // The zero timer lets the show event finish first, so the callback acts, and may close the
    // window, from the event loop.
    QTimer::singleShot(0, this, [this] { automation()(*this); });
}

void PreviewWindow::setAutomation(std::function<void(PreviewWindow&)> act) { automation() = std::move(act); }

bool PreviewWindow::canOpen() {
    // The cast fails when there is no application object or it is not a widget application, and no
    // widget may be created then.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    if (automation()) return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace slipforge::docframe
