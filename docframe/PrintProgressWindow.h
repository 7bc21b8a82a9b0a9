#pragma once

#include "PrintJob.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace slipforge::docframe {

// The small window shown while a report goes to the printer: a bar, the page
// being printed and a Cancel button. Without a widget application (a
// command-line tool) nothing is shown and the print cannot be cancelled.
class PrintProgressWindow {
public:
    explicit PrintProgressWindow(QWidget* parent = nullptr);
    ~PrintProgressWindow();
    PrintProgressWindow(const PrintProgressWindow&) = delete;
    PrintProgressWindow& operator=(const PrintProgressWindow&) = delete;

    // For printReport: shows the progress and tells whether to go on.
    PrintProgress progress();

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace slipforge::docframe
