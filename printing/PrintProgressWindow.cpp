#include "PrintProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace slipforge::printing {

namespace {
// Room a title bar keeps for its icon and buttons.
constexpr int TitleBarButtonsWidth = 160;
} // namespace

PrintProgressWindow::PrintProgressWindow(QWidget* parent, int knownPageCount) : knownPageCount_(knownPageCount) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    dialog_ = std::make_unique<QProgressDialog>(tr("Connecting to the print service..."), tr("Cancel"), 0, 0, parent);
    dialog_->setWindowTitle(tr("Printing"));
    // The window system adds the program's name to the title; a window
    // narrower than both cuts the title short.
    const QString shownTitle =
        QStringLiteral("%1 \u2014 %2").arg(dialog_->windowTitle(), QGuiApplication::applicationDisplayName());
    dialog_->setMinimumWidth(std::max(dialog_->sizeHint().width(),
                                      dialog_->fontMetrics().horizontalAdvance(shownTitle) + TitleBarButtonsWidth));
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
    // unknown, unless known beforehand, and the bar shows activity.
    const int total = pageCount > 0 ? pageCount : knownPageCount_;
    if (total == 0)
        show(tr("Printing page %1").arg(page), 0, 0);
    else
        show(tr("Page %1 of %2").arg(page).arg(total), page, std::max(page, total));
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
