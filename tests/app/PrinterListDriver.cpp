// The print service's queues as Printer setup lists them:
//   slipforge_printer_list
// opens the dialog without showing it and writes each row's columns to
// standard output, separated by " | ". For the end-to-end printing tests.

#include "printing/PrinterSetupDialog.h"

#include <QApplication>
#include <QStringList>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const slipforge::printing::PrinterSetupDialog dialog{QString()};
    const auto* printers = dialog.findChild<QTreeWidget*>();
    if (!printers) return 1;
    for (int row = 0; row < printers->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = printers->topLevelItem(row);
        QStringList columns;
        for (int column = 0; column < item->columnCount(); ++column) columns << item->text(column);
        std::printf("%s\n", columns.join(QStringLiteral(" | ")).toUtf8().constData());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
