#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace slipforge::printing {

// Printer setup for prints from the preview: the print service's queues with
// their state with the printer's own reason, and whether they take jobs; the confirm button chooses the
// highlighted queue. It prints nothing. When the print service cannot be
// reached the dialog says so and offers nothing to choose.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT

public:
    // `current`: the queue chosen so far, empty for the default.
    explicit PrinterSetupDialog(const QString& current, QWidget* parent = nullptr);

    // The highlighted queue's name; empty when there is none.
    QString chosenPrinter() const;

private:
    void listPrinters(const QString& current);

    QTreeWidget* printers_;
    QLabel* problem_;
    QPushButton* choose_;
};

} // namespace slipforge::printing
