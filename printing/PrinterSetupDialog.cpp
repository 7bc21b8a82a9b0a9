/*
 * Shows the print queues in a table and lets the user highlight one. The constructor builds the
 * widgets and then calls listPrinters once, which fetches the queues, fills the rows and picks the
 * first highlight. Errors from the lookup become text in the dialog instead of leaving the
 * constructor. After the dialog closes, the caller reads the choice through chosenPrinter.
 */
#include "PrinterSetupDialog.h"

#include "CupsConnection.h"
#include "PrintDestinations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace slipforge::printing {

namespace {

// The translation context these texts are listed under in translations/.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::PrinterSetupDialog)
};

} // namespace

PrinterSetupDialog::PrinterSetupDialog(const QString& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text::tr("Printer setup"));
    printers_ = new QTreeWidget(this);
    printers_->setObjectName(QStringLiteral("printers"));
    printers_->setHeaderLabels(
        {Text::tr("Printer"), Text::tr("State"), Text::tr("Takes jobs"), Text::tr("Description")});
    printers_->setRootIsDecorated(false);
    printers_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The accept role makes a click on this button raise the box's accepted signal, connected
    // below.
    choose_ = buttons->addButton(Text::tr("Use this printer"), QDialogButtonBox::AcceptRole);
    choose_->setObjectName(QStringLiteral("choosePrinter"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first click of the pair has already made the row current, so accepting is enough to
    // choose it.
    connect(printers_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text::tr("Prints from the preview go to the printer chosen here."), this));
    layout->addWidget(printers_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    resize(640, 320);
    // Must come last: it uses the table, the problem label and the button. The lookup runs before
    // the dialog can appear.
    listPrinters(current);
}

void PrinterSetupDialog::listPrinters(const QString& current) {
    std::vector<PrintDestination> destinations;
    try {
        CupsConnection connection;
        // The results are copies and outlive the connection. If all() throws, the vector stays
        // empty and the loop below adds no rows.
        destinations = PrintDestinations(connection).all();
        if (destinations.empty())
            problem_->setText(Text::tr("No printer is installed; add one to the print service (CUPS)."));
    } catch (const std::exception& error) {
        problem_->setText(QString::fromUtf8(error.what()));
    }
    for (const PrintDestination& destination : destinations) {
        const QString name = destination.isDefault ? Text::tr("%1 (default)").arg(destination.name) : destination.name;
        // Paused wins over the reasons: a paused queue with media-empty shows "paused:
        // media-empty", while one still running with toner-low shows "needs attention: toner-low".
        QString state = destination.paused                   ? Text::tr("paused")
                        : destination.stateReasons.isEmpty() ? Text::tr("ready")
                                                             : Text::tr("needs attention");
        // The printer's own reason, so the clerk sees why before choosing it.
        const QString reason = printerReason(destination);
        if (!reason.isEmpty()) state += QStringLiteral(": ") + reason;
        auto* item =
            new QTreeWidgetItem(printers_, {name, state, destination.acceptingJobs ? Text::tr("yes") : Text::tr("no"),
                                            destination.description});
        // The plain name is kept apart from the label, which may carry "(default)" and would not
        // match a queue.
        item->setData(0, Qt::UserRole, destination.name);
        // An empty current stands for the default, so that row is highlighted.
        if (destination.name == current || (current.isEmpty() && destination.isDefault))
            printers_->setCurrentItem(item);
    }
    // Reached when the current queue is gone or no default is set. The first row is the default if
    // there is one, as all() sorts it to the top.
    if (!printers_->currentItem() && printers_->topLevelItemCount() > 0)
        printers_->setCurrentItem(printers_->topLevelItem(0));
    problem_->setVisible(!problem_->text().isEmpty());
    // Without a highlighted row there is nothing to accept, so only Cancel stays available.
    choose_->setEnabled(printers_->currentItem() != nullptr);
}

// Returns the highlighted row however the dialog was closed, so the caller must check the dialog's
// result before using it.
QString PrinterSetupDialog::chosenPrinter() const {
    const QTreeWidgetItem* item = printers_->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace slipforge::printing
