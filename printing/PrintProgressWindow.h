#pragma once

#include "PrintJob.h"

#include <QCoreApplication>

#include <memory>

class QProgressDialog;
class QWidget;

namespace slipforge::printing {

// The small window shown while a report goes to the printer: what is being
// done (sending page N, of M once the total is known; waiting for the print
// service), a bar and a Cancel button that works at every stage. The window
// is wide enough for its whole title. Without a widget
// application (a command-line tool) nothing is shown and nothing is cancelled.
class PrintProgressWindow : public PrintMonitor {
    // The translation context these texts are listed under in translations/.
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::PrintProgressWindow)

public:
    // knownPageCount: the pages the document comes to when they are known
    // already (a preview has laid them out), else 0.
    explicit PrintProgressWindow(QWidget* parent = nullptr, int knownPageCount = 0);
    ~PrintProgressWindow() override;
    PrintProgressWindow(const PrintProgressWindow&) = delete;
    PrintProgressWindow& operator=(const PrintProgressWindow&) = delete;

    void sending(int page, int pageCount) override;
    void finishing() override;
    bool cancelRequested() override;

private:
    void show(const QString& text, int value, int maximum);

    int knownPageCount_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace slipforge::printing
