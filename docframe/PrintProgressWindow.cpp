#include "PrintProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

namespace slipforge::docframe {

PrintProgressWindow::PrintProgressWindow(QWidget* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The page count is known only when generation ends, so the bar shows
    // activity rather than a share of the job.
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 0, parent);
    dialog_->setWindowTitle(QStringLiteral("Printing"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->show();
    QCoreApplication::processEvents();
}

PrintProgressWindow::~PrintProgressWindow() = default;

PrintProgress PrintProgressWindow::progress() {
    if (!dialog_) return {};
    return [dialog = dialog_.get()](int pagesPrinted) {
        dialog->setLabelText(QStringLiteral("Printing page %1").arg(pagesPrinted + 1));
        dialog->setValue(pagesPrinted);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

} // namespace slipforge::docframe
