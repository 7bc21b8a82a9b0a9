#pragma once

#include <QCoreApplication>
#include <QString>

namespace slipforge::printing {

// The words of every printing failure, in two lines: first a sentence for
// the clerk, in the clerk's language, on what happened and what the clerk can
// do; then the detail for the administrator: the command that helps and the
// print service's own text. Standard error gets both lines, the failure box
// shows them one below the other.
class PrintFailureText {
    // The translation context these texts are listed under in translations/.
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::PrintFailureText)

public:
    // No connection to the scheduler at `server`.
    static QString serviceNotRunning(const QString& server);
    // The scheduler took the connection but gave no answer in time; `reason`
    // is what the connection itself reported, empty when it simply waited.
    static QString serviceNotAnswering(const QString& server, double seconds, const QString& reason = {});
    static QString noPrinter(const QString& server);
    static QString noDefaultPrinter();
    static QString printerGone(const QString& printer);
    // The printer does not accept jobs; `printerSays` may be empty.
    static QString refused(const QString& printer, const QString& reason, const QString& printerSays);
    // The scheduler does not let this user print there.
    static QString denied(const QString& printer, const QString& reason);
    // A request of the job failed while it was at `stage` ("sending the document").
    static QString failedWhile(const QString& printer, const QString& stage, const QString& reason);
    static QString cancelled();

    // The line that tells the clerk, and the administrator's detail (empty when there is none).
    static QString clerkLine(const QString& text);
    static QString detailLine(const QString& text);

private:
    static QString twoLines(const QString& clerk, const QString& detail);
};

} // namespace slipforge::printing
