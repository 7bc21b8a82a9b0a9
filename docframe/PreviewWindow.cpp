#include "PreviewWindow.h"

#include "Generator.h"
#include "Output.h"
#include "PrintJob.h"
#include "PrintProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace slipforge::docframe {

namespace {

std::function<void(PreviewWindow&)>& automation() {
    static std::function<void(PreviewWindow&)> act;
    return act;
}

std::vector<Page> generatePages(Report& report) {
    PageCollector collector;
    generate(report, collector);
    return std::move(collector.pages);
}

} // namespace

PreviewWindow::PreviewWindow(Report& report, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), report_(report),
      pages_(generatePages(report)), printer_(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("Print preview"));
    setUpForReports(printer_);
    printer_.setCopyCount(1);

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
        if (i > 0) device->newPage();
        paintPage(painter, pages_[i]);
    }
}

void PreviewWindow::showPageNumber() {
    pageNumber_->setText(QStringLiteral("  Page %1 of %2  ").arg(view_->currentPage()).arg(view_->pageCount()));
}

void PreviewWindow::print() {
    lastPrintError_.clear();
    // The print runs inside this window's event loop, so nothing may escape
    // from it: a failure is shown here and the window stays open.
    try {
        PrintProgressWindow progress(this);
        printReport(report_, printer_, progress.progress());
    } catch (const PrintCancelled&) {
    } catch (const std::exception& error) {
        lastPrintError_ = QString::fromStdString(error.what());
        auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), lastPrintError_,
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void PreviewWindow::setUpPrinter() {
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, view_->pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    // The dialog may bring the queue's margins back; the choice of orientation stays.
    const QPageLayout::Orientation chosen = printer_.pageLayout().orientation();
    setUpForReports(printer_);
    printer_.setPageOrientation(chosen);
    view_->updatePreview();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (automated_ || !automation()) return;
    automated_ = true;
    QTimer::singleShot(0, this, [this] { automation()(*this); });
}

void PreviewWindow::setAutomation(std::function<void(PreviewWindow&)> act) { automation() = std::move(act); }

bool PreviewWindow::canOpen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    if (automation()) return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace slipforge::docframe
