/*
 * Shows the pages of a running generation in a PageView and offers navigation, zoom, printing and
 * a PDF copy around it. Pages arrive through takeNewPages, and each change of page or count comes
 * back from the view as a signal that makes showNavigation refresh the label, the page box and the
 * buttons. generationEnded records the outcome, which unlocks printing and saving or, after a
 * failure, closes the window so that exec can throw. Zoom choices and the PDF folder go through
 * the user's settings, while the automation callback is shared by all windows of the process.
 */
#include "PreviewWindow.h"

#include "PrintJob.h"
#include "PrintProgressWindow.h"
#include "PrinterSetupDialog.h"
#include "StopSignals.h"
#include "docframe/BackgroundGeneration.h"
#include "docframe/Output.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace slipforge::printing {

using docframe::BackgroundGeneration;
using docframe::Page;

namespace {

// The translation context these texts are listed under in translations/.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::PreviewWindow)
};

// A static inside a function exists from its first use, whatever the order in which other globals
// are set up. The reference returned lets setAutomation replace the callback that showEvent and
// canOpen read.
std::function<void(PreviewWindow&)>& automation() {
    static std::function<void(PreviewWindow&)> act;
    return act;
}

// Wide enough for every text the widget may show: the same text with each
// number as wide as the largest that can come, so its width never changes.
int widthForAnyNumber(const QWidget& widget, const QStringList& texts) {
    // "Page %1 of %2" is measured as "Page 88888 of 88888", which leaves room for numbers of up to
    // five digits.
    const QString widest = QStringLiteral("88888");
    int width = 0;
    for (QString text : texts) {
        for (const QString& number : {QStringLiteral("%1"), QStringLiteral("%2")}) text.replace(number, widest);
        width = std::max(width, widget.fontMetrics().horizontalAdvance(text));
    }
    return width + widget.fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2;
}

// The zoom the clerk chose last, kept in the user's settings between jobs:
// "wholePage", "pageWidth" or a share of the real size.
const QString ZoomKey = QStringLiteral("preview/zoom");

// The folder the clerk last saved a PDF copy into, kept between jobs.
const QString PdfFolderKey = QStringLiteral("preview/pdfFolder");

// Both names are given outright, so the settings are found in the same place whatever names the
// application itself carries.
QSettings userSettings() { return QSettings(QStringLiteral("slipforge"), QStringLiteral("slipforge")); }

void rememberZoom(PageView::Zoom zoom, double factor) {
    QSettings settings = userSettings();
    switch (zoom) {
    case PageView::Zoom::WholePage: settings.setValue(ZoomKey, QStringLiteral("wholePage")); break;
    case PageView::Zoom::PageWidth: settings.setValue(ZoomKey, QStringLiteral("pageWidth")); break;
    case PageView::Zoom::Factor: settings.setValue(ZoomKey, factor); break;
    // With no entry stored, the next window keeps the view's initial zoom, which is Readable.
    case PageView::Zoom::Readable: settings.remove(ZoomKey); break;
    }
}

void useRememberedZoom(PageView& view) {
    // A missing entry reads as an empty string, matches no branch and leaves the view as it is.
    // "1.25" parses as a factor and gives 125 %; zero, negative numbers and unknown words are
    // ignored, and setZoom clamps what remains.
    const QString kept = userSettings().value(ZoomKey).toString();
    bool isFactor = false;
    const double factor = kept.toDouble(&isFactor);
    if (kept == QLatin1String("wholePage"))
        view.setZoom(PageView::Zoom::WholePage);
    else if (kept == QLatin1String("pageWidth"))
        view.setZoom(PageView::Zoom::PageWidth);
    else if (isFactor && factor > 0)
        view.setZoom(PageView::Zoom::Factor, factor);
}

} // namespace

// The order of the steps matters. The toolbar is built before the view's signals are connected,
// because showNavigation looks its actions up by name and uses them unchecked. The generation's
// signals are connected before the wait for the first page.
PreviewWindow::PreviewWindow(docframe::Report& report, QString jobName, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), report_(report),
      generation_(std::make_unique<BackgroundGeneration>(report)), jobName_(std::move(jobName)),
      view_(new PageView(this)), pageNumber_(new QLabel(this)), pageBox_(new QSpinBox(this)),
      zoomReadout_(new QLabel(this)), statusBar_(new QStatusBar(this)) {
    setWindowTitle(Text::tr("Print preview"));
    useRememberedZoom(*view_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeToolBar());
    layout->addWidget(view_);
    statusBar_->setSizeGripEnabled(false);
    layout->addWidget(statusBar_);
    connect(view_, &PageView::currentPageChanged, this, &PreviewWindow::showNavigation);
    connect(view_, &PageView::pageCountChanged, this, &PreviewWindow::showNavigation);
    // Only a zoom made with the wheel is stored here. zoomChanged also comes from resizing, and
    // storing on that signal would replace a kept "pageWidth" with a mere number.
    connect(view_, &PageView::zoomChosen, this, [this] { rememberZoom(view_->zoom(), view_->zoomFactor()); });
    connect(view_, &PageView::zoomChanged, this, &PreviewWindow::showZoom);
    placeOnScreen();

    connect(generation_.get(), &BackgroundGeneration::pagesReady, this, &PreviewWindow::takeNewPages);
    connect(generation_.get(), &BackgroundGeneration::finished, this, &PreviewWindow::generationEnded);
    generation_->waitForFirstPage();
    // There is no open window to close yet, so a failure leaves through the constructor. Later
    // ones go through generationEnded and exec.
    if (generation_->isFinished() && generation_->failure()) std::rethrow_exception(generation_->failure());
    // Collects what is ready now, without waiting for the event loop to deliver pagesReady. The
    // two calls after it fill the label, buttons and readout even if no signal has done so.
    takeNewPages();
    showNavigation();
    showZoom();
}

// The page box ends its editing when it loses the focus, which it also does
// while QWidget's destructor takes the toolbar down: by then this is no
// PreviewWindow any more, so the box must no longer call it.
PreviewWindow::~PreviewWindow() { pageBox_->disconnect(this); }

// The object name is more than a label for outsiders: showNavigation finds the actions by it, so a
// name changed here must change there too. The tooltip shows only the first of several shortcuts.
QAction* PreviewWindow::addAction(QToolBar* bar, const char* objectName, const QString& text, const QString& tip,
                                  const QList<QKeySequence>& keys) {
    QAction* action = bar->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcuts(keys);
    action->setToolTip(
        keys.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, keys.front().toString(QKeySequence::NativeText)));
    return action;
}

QToolBar* PreviewWindow::makeToolBar() {
    auto* bar = new QToolBar(this);
    using Zoom = PageView::Zoom;
    connect(addAction(bar, "firstPage", Text::tr("First"), Text::tr("First page"), {Qt::Key_Home}), &QAction::triggered,
            this, [this] { view_->setCurrentPage(1); });
    // Stepping past either end does no harm, as setCurrentPage clamps the number: page 0 becomes
    // page 1.
    connect(addAction(bar, "previousPage", Text::tr("Previous"), Text::tr("Previous page"), {Qt::Key_PageUp}),
            &QAction::triggered, this, [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    connect(addAction(bar, "nextPage", Text::tr("Next"), Text::tr("Next page"), {Qt::Key_PageDown}),
            &QAction::triggered, this, [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    connect(addAction(bar, "lastPage", Text::tr("Last"), Text::tr("Last page"), {Qt::Key_End}), &QAction::triggered,
            this, [this] { view_->setCurrentPage(view_->pageCount()); });
    pageNumber_->setObjectName(QStringLiteral("pageNumber"));
    pageNumber_->setAlignment(Qt::AlignCenter);
    pageNumber_->setFixedWidth(widthForAnyNumber(*pageNumber_, {Text::tr("Page %1 of %2"), Text::tr("Page %1 of ?")}));
    bar->addWidget(pageNumber_);

    // The box follows the page shown; a number typed and Enter goes there.
    QAction* goToPage = new QAction(this);
    goToPage->setObjectName(QStringLiteral("goToPage"));
    goToPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Named in full because this class's own addAction hides the one from QWidget. Adding the
    // action to the window makes its shortcut work without a button on the bar.
    QWidget::addAction(goToPage);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setToolTip(
        QStringLiteral("%1 (%2)").arg(Text::tr("Go to page"), goToPage->shortcut().toString(QKeySequence::NativeText)));
    pageBox_->setKeyboardTracking(false);
    pageBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageBox_->setAlignment(Qt::AlignRight);
    // Only a starting range; showNavigation raises the upper end as pages arrive.
    pageBox_->setRange(1, 1);
    pageBox_->setFixedWidth(widthForAnyNumber(*pageBox_, {QStringLiteral("%1")}));
    connect(goToPage, &QAction::triggered, this, [this] {
        pageBox_->setFocus(Qt::ShortcutFocusReason);
        pageBox_->selectAll();
    });
    connect(pageBox_, &QSpinBox::editingFinished, this, &PreviewWindow::goToTypedPage);
    bar->addWidget(pageBox_);
    bar->addSeparator();
    connect(addAction(bar, "zoomToFit", Text::tr("Whole page"), Text::tr("Show the whole page")), &QAction::triggered,
            this, [this] { chooseZoom(Zoom::WholePage); });
    connect(addAction(bar, "zoomTo100", Text::tr("100 %"), Text::tr("Show the page at its real size")),
            &QAction::triggered, this, [this] { chooseZoom(Zoom::Factor, 1.0); });
    connect(addAction(bar, "zoomToWidth", Text::tr("Page width"), Text::tr("Fit the page width to the window")),
            &QAction::triggered, this, [this] { chooseZoom(Zoom::PageWidth); });
    zoomReadout_->setObjectName(QStringLiteral("zoomReadout"));
    zoomReadout_->setAlignment(Qt::AlignCenter);
    zoomReadout_->setFixedWidth(widthForAnyNumber(*zoomReadout_, {Text::tr("%1%")}));
    bar->addWidget(zoomReadout_);
    connect(addAction(bar, "zoomIn", Text::tr("Zoom in"), Text::tr("Zoom in"),
                      {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, this, [this] {
                view_->zoomIn();
                // The view emits zoomChosen for the wheel alone, so the buttons store their result
                // themselves. It is read back from the view and so already lies within the zoom
                // limits.
                rememberZoom(view_->zoom(), view_->zoomFactor());
            });
    connect(addAction(bar, "zoomOut", Text::tr("Zoom out"), Text::tr("Zoom out"), {QKeySequence::ZoomOut}),
            &QAction::triggered, this, [this] {
                view_->zoomOut();
                rememberZoom(view_->zoom(), view_->zoomFactor());
            });
    bar->addSeparator();
    // After a dialog the clerk is back in the preview, even where no window
    // manager hands the focus back.
    connect(addAction(bar, "printerSetup", Text::tr("Printer setup..."),
                      Text::tr("Choose the printer that prints this document")),
            &QAction::triggered, this, [this] {
                setUpPrinter();
                activateWindow();
            });
    connect(addAction(bar, "print", Text::tr("Print"), Text::tr("Print the document"), {QKeySequence::Print}),
            &QAction::triggered, this, [this] {
                print();
                activateWindow();
            });
    connect(addAction(bar, "savePdf", Text::tr("Save as PDF..."), Text::tr("Save a PDF copy of the document"),
                      {QKeySequence::Save}),
            &QAction::triggered, this, [this] {
                saveAsPdf();
                activateWindow();
            });
    bar->addSeparator();
    connect(addAction(bar, "close", Text::tr("Close"), Text::tr("Close the preview"), {Qt::Key_Escape}),
            &QAction::triggered, this, &QDialog::reject);
    return bar;
}

// Maximised on the screen the clerk is working on, even where no window
// manager maximises it.
void PreviewWindow::placeOnScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer may lie on no screen at all; without a primary screen either, the geometry is
    // left alone.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The kind of zoom is stored as well as the factor, so a fitted page is fitted again in the next
// window, whatever its size.
void PreviewWindow::chooseZoom(PageView::Zoom zoom, double factor) {
    view_->setZoom(zoom, factor);
    rememberZoom(zoom, factor);
}

void PreviewWindow::takeNewPages() {
    // Each addPage emits pageCountChanged, so the navigation is refreshed page by page.
    for (docframe::PackedPage& page : generation_->takePages()) view_->addPage(std::move(page));
}

void PreviewWindow::generationEnded() {
    // The remaining pages come first, so that the total is complete when the label begins to show
    // it. Both result fields are set before showNavigation, which reads them to decide whether
    // printing is allowed.
    takeNewPages();
    generationFailure_ = generation_->failure();
    generationFinished_ = true;
    showNavigation();
    // Pages that stop part-way would be a wrong document to print or approve.
    if (generationFailure_) reject();
}

// Safe to call at any time once the toolbar exists. Before the first page both numbers are 0: the
// four page buttons are off and the box shows 1, the lowest value its range allows.
void PreviewWindow::showNavigation() {
    const int page = view_->currentPage();
    const int count = view_->pageCount();
    pageNumber_->setText(generationFinished_ ? Text::tr("Page %1 of %2").arg(page).arg(count)
                                             : Text::tr("Page %1 of ?").arg(page));
    pageBox_->setRange(1, std::max(1, count));
    // While the clerk is typing, arriving pages must not replace the number in the box.
    if (!pageBox_->hasFocus()) pageBox_->setValue(std::max(1, page));
    for (const char* name : {"firstPage", "previousPage"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(page > 1);
    for (const char* name : {"nextPage", "lastPage"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(page < count);
    // The three actions stay off until all pages are there, and for good after a failure.
    const bool printable = generationFinished_ && !generationFailure_;
    for (const char* name : {"printerSetup", "print", "savePdf"})
        findChild<QAction*>(QLatin1String(name))->setEnabled(printable);
}

void PreviewWindow::showZoom() { zoomReadout_->setText(Text::tr("%1%").arg(qRound(view_->zoomFactor() * 100))); }

// Enter goes to the page typed and gives the keyboard back to the pages, so
// the page keys work on at once; leaving the box otherwise goes nowhere. The
// box shows the page on screen again either way.
void PreviewWindow::goToTypedPage() {
    // editingFinished comes both from Enter and from losing the focus, and only with Enter does
    // the box still have it. Handing the focus to the view can bring the signal a second time;
    // that inner call finds no focus and merely resets the number.
    if (pageBox_->hasFocus()) {
        view_->setCurrentPage(pageBox_->value());
        view_->setFocus();
    }
    pageBox_->setValue(std::max(1, view_->currentPage()));
}

QString PreviewWindow::statusMessage() const { return statusBar_->currentMessage(); }

int PreviewWindow::pageCount() const { return view_->pageCount(); }

int PreviewWindow::currentPage() const { return view_->currentPage(); }

bool PreviewWindow::waitForAllPages(int timeoutMs) {
    // A timeout of -1 makes a deadline that never expires. The flag is set by the slot
    // generationEnded, so events must be processed for the wait to end; the time is checked only
    // between rounds, and a slow handler can overrun it.
    const QDeadlineTimer deadline(timeoutMs);
    while (!generationFinished_ && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return generationFinished_;
}

int PreviewWindow::exec() {
    // The failure is kept as an exception_ptr and thrown only after the dialog's loop has
    // returned, so it does not have to travel through Qt's event handling.
    const int result = QDialog::exec();
    if (generationFailure_) std::rethrow_exception(generationFailure_);
    return result;
}

void PreviewWindow::print() {
    // A second click while a print runs (its progress window processes
    // events) must not start another job.
    if (printing_) return;
    // Set before anything that processes events, or a second click could slip past the test above.
    printing_ = true;
    lastPrintError_.clear();
    // The print runs inside this window's event loop, so nothing may escape
    // from it: a failure is shown here and the window stays open.
    try {
        // Otherwise a cancelled or failed print would leave the previous job's number standing.
        statusBar_->clearMessage();
        // Local to the try block, so the progress window is gone before a handler closes this
        // window or shows a message.
        PrintProgressWindow progress(this, view_->pageCount());
        const PrintedJob printed = printReport(report_, chosenPrinter_, jobName_, &progress);
        // The clerk sees that the printer has the job, and which one to ask for.
        if (printed.jobId > 0)
            statusBar_->showMessage(
                Text::tr("Sent to printer \"%1\" as job %2").arg(printed.printer).arg(printed.jobId));
    } catch (const PrintCancelled&) {
    } catch (const Stopped&) {
        reject(); // the preview call reports the stop once the window is closed
    } catch (const std::exception& error) {
        lastPrintError_ = QString::fromStdString(error.what());
        // open() returns at once, so the box must outlive this call: it lives on the heap and
        // deletes itself when closed. Printing is possible again as soon as the method ends.
        auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), lastPrintError_,
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    // Reached after a success and after each failure caught above, since no handler returns early.
    printing_ = false;
}

void PreviewWindow::savePdf(const QString& path) {
    docframe::PdfSink sink(path);
    sink.begin(generation_->info());
    // Writes the pages already held by the view, so the copy matches what the clerk sees and
    // nothing is generated anew. Pages are unpacked one at a time, in order, between begin and
    // finish.
    for (int number = 1; number <= view_->pageCount(); ++number) sink.addPage(view_->page(number).unpack());
    sink.finish();
}

void PreviewWindow::saveAsPdf() {
    // The button is disabled in these cases, but the slot is public and can be called without it.
    if (!generationFinished_ || generationFailure_) return;
    QString folder = userSettings().value(PdfFolderKey).toString();
    // The remembered folder may have been deleted or unmounted since the last copy.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = jobName_;
    // A slash would be read as a folder: "Slips 3/4" is offered as "Slips 3_4.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFileDialog dialog(this, Text::tr("Save as PDF"), folder, Text::tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("savePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The same dialog on every desktop, and one a test can fill in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(name + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    const QString& path = chosen.front();
    QSettings settings = userSettings();
    // Stored before writing, so the next dialog opens in this folder even if the save fails.
    settings.setValue(PdfFolderKey, QFileInfo(path).absolutePath());
    try {
        savePdf(path);
    } catch (const std::exception& error) {
        auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                    QString::fromStdString(error.what()), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void PreviewWindow::setUpPrinter() {
    // The dialog starts from the present choice, and closing it without accepting leaves that
    // choice unchanged.
    PrinterSetupDialog dialog(chosenPrinter_, this);
    if (dialog.exec() == QDialog::Accepted) chosenPrinter_ = dialog.chosenPrinter();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
    view_->setFocus();
    // A window can be shown more than once, for instance after being hidden; the flag limits the
    // callback to one run per window.
    if (automated_ || !automation()) return;
    automated_ = true;
    // Runs from the event loop after the show event is over, so the callback may close the window.
    // With this window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { automation()(*this); });
}

// An empty function switches automation off again, as both readers test for one.
void PreviewWindow::setAutomation(std::function<void(PreviewWindow&)> act) { automation() = std::move(act); }

bool PreviewWindow::canOpen() {
    // Widgets need a QApplication; the cast also gives null when there is no application object or
    // only a core one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Tested before the platform, so that an automated preview opens on "offscreen" and "minimal"
    // too.
    if (automation()) return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace slipforge::printing
