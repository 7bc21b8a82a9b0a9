/*
 * Builds the text of each printing failure as one string: the clerk's sentence, a newline, then
 * the administrator's detail. The message functions fill translated templates and join the halves
 * with twoLines; clerkLine and detailLine take them apart again. Text from CUPS passes through
 * systemText first, because the templates add their own punctuation after it. The functions keep
 * no state, so they can be called in any order.
 */
#include "PrintFailureText.h"

namespace slipforge::printing {

namespace {

// The print service's own text, whose closing full stop the detail's
// sentence would double.
QString systemText(QString text) {
    // Trimming comes first: a trailing newline would hide the full stop from endsWith. U+3002 is
    // the full stop of Chinese and Japanese text. "Not accepting jobs.\n" becomes "Not accepting
    // jobs".
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002))) text.chop(1);
    return text;
}

} // namespace

// The clerk's half must stay on one line, since the first newline is where clerkLine and
// detailLine divide the text.
QString PrintFailureText::twoLines(const QString& clerk, const QString& detail) {
    return clerk + QLatin1Char('\n') + detail;
}

// Text without a newline comes back whole, so a message not built by twoLines still has a clerk
// line.
QString PrintFailureText::clerkLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

// Takes everything after the first newline, further lines included: "a\nb\nc" gives "b\nc".
QString PrintFailureText::detailLine(const QString& text) { return text.section(QLatin1Char('\n'), 1); }

QString PrintFailureText::serviceNotRunning(const QString& server) {
    return twoLines(
        tr("The print service is not running, so nothing can be printed. Call the administrator, then send "
           "the job again."),
        tr("No connection to the print service (CUPS) at \"%1\". Start it: systemctl start cups").arg(server));
}

// There are two templates because an empty reason would leave empty brackets in the second one.
// The seconds print in short form: 30.0 shows as 30, and 2.5 as 2.5.
QString PrintFailureText::serviceNotAnswering(const QString& server, double seconds, const QString& reason) {
    const QString detail =
        reason.isEmpty()
            ? tr("The print service (CUPS) at \"%1\" took the connection but gave no answer within %2 seconds. "
                 "Restart it: systemctl restart cups")
                  .arg(server)
                  .arg(seconds)
            : tr("The print service (CUPS) at \"%1\" gave no answer within %2 seconds (%3). Restart it: "
                 "systemctl restart cups")
                  .arg(server)
                  .arg(seconds)
                  .arg(systemText(reason));
    return twoLines(tr("The print service does not answer, so nothing can be printed. Call the administrator, then "
                       "send the job again."),
                    detail);
}

// PRINTER and URI in the command are words for the administrator to replace; only the server name
// is filled in.
QString PrintFailureText::noPrinter(const QString& server) {
    return twoLines(tr("No printer is installed. Call the administrator to add one, then send the job again."),
                    tr("The print service (CUPS) at \"%1\" has no print queue. Add one: lpadmin -p PRINTER -E -v URI "
                       "-m everywhere")
                        .arg(server));
}

// PrintDestinations::defaultDestination throws this once it has seen that queues do exist, so the
// advice is to choose one, not to install one.
QString PrintFailureText::noDefaultPrinter() {
    return twoLines(tr("No printer is chosen for printing. In the print preview, choose one with Printer setup; "
                       "otherwise call the administrator."),
                    tr("No default destination is set. Set one: lpoptions -d PRINTER (this user) or lpadmin -d "
                       "PRINTER (everyone)"));
}

// The name is filled into each half separately, as both are complete templates with their own %1.
QString PrintFailureText::printerGone(const QString& printer) {
    return twoLines(tr("The printer \"%1\" no longer exists. Choose another printer with Printer setup and print "
                       "again.")
                        .arg(printer),
                    tr("The print service (CUPS) has no queue \"%1\". List the queues: lpstat -p").arg(printer));
}

// The reason "Not accepting jobs." and the printer's words "Out of paper." for the queue front
// give "CUPS: Not accepting jobs (the printer says: Out of paper). Let the queue take jobs:
// cupsaccept front". The arguments go into a single arg call, so a "%1" inside the CUPS text is
// not taken for a placeholder.
QString PrintFailureText::refused(const QString& printer, const QString& reason, const QString& printerSays) {
    const QString detail = printerSays.isEmpty()
                               ? tr("CUPS: %1. Let the queue take jobs: cupsaccept %2").arg(systemText(reason), printer)
                               : tr("CUPS: %1 (the printer says: %2). Let the queue take jobs: cupsaccept %3")
                                     .arg(systemText(reason), systemText(printerSays), printer);
    return twoLines(tr("The printer \"%1\" does not take jobs now. Choose another printer with Printer setup, or "
                       "call the administrator.")
                        .arg(printer),
                    detail);
}

// In the detail %1 is the reason and %2 the printer, unlike the clerk's line, where %1 is the
// printer. USER is left for the administrator to fill in.
QString PrintFailureText::denied(const QString& printer, const QString& reason) {
    return twoLines(tr("You may not print on the printer \"%1\". Choose another printer with Printer setup, or "
                       "call the administrator.")
                        .arg(printer),
                    tr("CUPS: %1. Allow this user: lpadmin -p %2 -u allow:USER").arg(systemText(reason), printer));
}

// The stage lands in the middle of a sentence, after "while", so it must be a phrase without a
// full stop. It is inserted as given: a caller that wants it translated must pass it translated.
QString PrintFailureText::failedWhile(const QString& printer, const QString& stage, const QString& reason) {
    return twoLines(
        tr("Printing on \"%1\" failed. Check the printer and send the job again; if it fails again, "
           "call the administrator.")
            .arg(printer),
        tr("CUPS, while %1: %2. Look at the queue: lpstat -l -p %3").arg(stage, systemText(reason), printer));
}

// PrintCancelled takes this as its exception message, so a cancel carries the same two halves as a
// failure.
QString PrintFailureText::cancelled() {
    return twoLines(tr("Printing was cancelled. Send the job again to print it."),
                    tr("The job was cancelled at the clerk's request and removed from the print queue"));
}

} // namespace slipforge::printing
