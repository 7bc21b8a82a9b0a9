#pragma once

#include "Page.h"
#include "Report.h"

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <vector>

class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace slipforge::docframe {

// The print preview: the pages of one generation, page navigation, zoom,
// printer setup, print and close. Every print from the window is a new
// generation onto the printer, followed by the report's AfterPrint; the pages
// shown are never generated again.
//
// Toolbar actions carry object names (firstPage, previousPage, nextPage,
// lastPage, zoomToFit, zoomTo100, zoomToWidth, printerSetup, print, close).
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Generates the report once for the preview. Prints from the window are
    // CUPS jobs named `jobName`.
    PreviewWindow(Report& report, QString jobName, QWidget* parent = nullptr);

    int pageCount() const;
    int currentPage() const;
    // The queue prints from the window go to, chosen in printer setup; empty:
    // the default printer, looked up afresh at each print.
    const QString& chosenPrinter() const { return chosenPrinter_; }
    void choosePrinter(const QString& name) { chosenPrinter_ = name; }
    // The message of the last print from the window if it failed; empty after
    // a print that succeeded or was cancelled.
    const QString& lastPrintError() const { return lastPrintError_; }

    // Lets a program act on the window instead of a person, once the window
    // is shown; it must close the window. With automation set the window
    // opens even on a platform that cannot show it.
    static void setAutomation(std::function<void(PreviewWindow&)> act);
    // Whether a preview can be seen (or is automated) on this platform.
    static bool canOpen();

public slots:
    void print();
    void setUpPrinter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolBar* makeToolBar();
    void paintPages(QPrinter* device);
    void showPageNumber();

    Report& report_;
    std::vector<Page> pages_;
    QPrinter printer_;
    QPrintPreviewWidget* view_;
    QLabel* pageNumber_;
    QString lastPrintError_;
    QString jobName_;
    QString chosenPrinter_;
    bool printing_ = false;
    bool automated_ = false;
};

} // namespace slipforge::docframe
