#pragma once

#include "PrintJob.h"

#include <QCoreApplication>

#include <memory>

class QProgressDialog;
class QWidget;

namespace slipforge::printing {

// The small window shown while a report goes to the printer: what is being
// done (sending page N, of M once the layout has ended; waiting for the print
// service), a
// bar and a Cancel button that works at every stage. Without a widget
// application (a command-line tool) nothing is shown and nothing is cancelled.
class PrintProgressWindow : public PrintMonitor {
    // The translation context these texts are listed under in translations/.
    Q_DECLARE_TR_FUNCTIONS(slipforge::docframe::PrintProgressWindow)

public:
    explicit PrintProgressWindow(QWidget* parent = nullptr);
    ~PrintProgressWindow() override;
    PrintProgressWindow(const PrintProgressWindow&) = delete;
    PrintProgressWindow& operator=(const PrintProgressWindow&) = delete;

    void sending(int page, int pageCount) override;
    void finishing() override;
    bool cancelRequested() override;

private:
    void show(const QString& text, int value, int maximum);

    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace slipforge::printing
