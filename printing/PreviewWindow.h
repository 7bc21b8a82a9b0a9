#pragma once

#include "PageView.h"
#include "docframe/Report.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QSpinBox;
class QStatusBar;
class QToolBar;

namespace slipforge::docframe {
class BackgroundGeneration;
}

namespace slipforge::printing {

// The print preview: the pages of one generation, page navigation, zoom,
// printer setup, print and close. The window opens as soon as the first page
// is laid out; the rest follow from the same generation while the clerk looks,
// and the page total shows once it is known. Every print from the window is a
// new generation onto the printer, followed by the report's AfterPrint; the
// pages shown are never generated again. Printing waits for the shown
// generation to end.
//
// Toolbar actions carry object names (firstPage, previousPage, nextPage,
// lastPage, zoomToFit, zoomTo100, zoomToWidth, zoomIn, zoomOut, printerSetup,
// print, savePdf, close; goToPage, Ctrl+G, puts the keyboard in the page box), as do
// the page label (pageNumber), the page box (pageBox) and the zoom readout
// (zoomReadout). The label, box and readout keep their widths whatever the
// numbers, so the buttons never move under the clerk's mouse. The zoom the
// clerk last chose is kept for the next preview.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Starts the generation for the preview and returns once its first page is
    // ready. A generation that has failed by then throws here. Prints from the
    // window are CUPS jobs named `jobName`.
    PreviewWindow(docframe::Report& report, QString jobName, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Pages generated so far.
    int pageCount() const;
    int currentPage() const;
    bool generationFinished() const { return generationFinished_; }
    // Lets the event loop run until every page is generated or the time is up;
    // tells whether every page is.
    bool waitForAllPages(int timeoutMs);
    PageView& pageView() { return *view_; }
    // The queue prints from the window go to, chosen in printer setup; empty:
    // the default printer, looked up afresh at each print.
    const QString& chosenPrinter() const { return chosenPrinter_; }
    void choosePrinter(const QString& name) { chosenPrinter_ = name; }
    // The message of the last print from the window if it failed; empty after
    // a print that succeeded or was cancelled.
    const QString& lastPrintError() const { return lastPrintError_; }
    // What the status bar says: after a print, the printer and the job's number.
    QString statusMessage() const;

    // Runs the window; a generation that failed after the window opened
    // closes it and is thrown from here.
    int exec() override;

    // Lets a program act on the window instead of a person, once the window
    // is shown; it must close the window. With automation set the window
    // opens even on a platform that cannot show it.
    static void setAutomation(std::function<void(PreviewWindow&)> act);
    // Whether a preview can be seen (or is automated) on this platform.
    static bool canOpen();

    // Writes the pages shown into a PDF at `path`, as the renderer writes a
    // job's PDF: complete or not there at all. Throws docframe::EngineError.
    void savePdf(const QString& path);

public slots:
    void print();
    void setUpPrinter();
    // Asks the clerk where, in the folder chosen last time, then savePdf();
    // a failure is shown. The dialog is named "savePdfDialog".
    void saveAsPdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolBar* makeToolBar();
    QAction* addAction(QToolBar* bar, const char* objectName, const QString& text, const QString& tip,
                       const QList<QKeySequence>& keys = {});
    void placeOnScreen();
    void takeNewPages();
    void generationEnded();
    void showNavigation();
    void showZoom();
    void goToTypedPage();
    void chooseZoom(PageView::Zoom zoom, double factor = 1.0);

    docframe::Report& report_;
    // First, so the fill-in runs while the window is set up.
    std::unique_ptr<docframe::BackgroundGeneration> generation_;
    QString jobName_;
    PageView* view_;
    QLabel* pageNumber_;
    QSpinBox* pageBox_;
    QLabel* zoomReadout_;
    QStatusBar* statusBar_;
    std::exception_ptr generationFailure_;
    bool generationFinished_ = false;
    QString lastPrintError_;
    QString chosenPrinter_;
    bool printing_ = false;
    bool automated_ = false;
};

} // namespace slipforge::printing
