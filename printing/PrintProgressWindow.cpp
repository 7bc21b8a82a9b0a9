#include "PrintProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

namespace slipforge::printing {

PrintProgressWindow::PrintProgressWindow(QWidget* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    dialog_ = std::make_unique<QProgressDialog>(tr("Connecting to the print service..."), tr("Cancel"), 0, 0, parent);
    dialog_->setWindowTitle(tr("Printing"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->show();
    QCoreApplication::processEvents();
}

PrintProgressWindow::~PrintProgressWindow() = default;

void PrintProgressWindow::show(const QString& text, int value, int maximum) {
    if (!dialog_) return;
    dialog_->setLabelText(text);
    dialog_->setMaximum(maximum);
    dialog_->setValue(value);
    QCoreApplication::processEvents();
}

void PrintProgressWindow::sending(int page, int pageCount) {
    // Pages are sent as they are laid out; until the layout ends the total is
    // unknown and the bar shows activity.
    if (pageCount == 0)
        show(tr("Printing page %1").arg(page), 0, 0);
    else
        show(tr("Printing page %1 of %2").arg(page).arg(pageCount), page, pageCount);
}

void PrintProgressWindow::finishing() {
    if (dialog_) show(tr("Waiting for the print service to take the job..."), dialog_->maximum(), dialog_->maximum());
}

bool PrintProgressWindow::cancelRequested() {
    if (!dialog_) return false;
    QCoreApplication::processEvents();
    return dialog_->wasCanceled();
}

} // namespace slipforge::printing
