/*
 * Lists the print destinations over one connection and copies the default one's state into a
 * status record. A service that does not answer, or any other Failure, ends in the returned status
 * instead of an exception.
 */
#include "PrintServiceQuery.h"

#include "failure/Failure.h"
#include "printing/CupsConnection.h"
#include "printing/PrintDestinations.h"

namespace slipforge::app {

jobrun::PrintServiceStatus queryPrintService() {
    jobrun::PrintServiceStatus status;
    status.server = printing::configuredPrintServer();
    try {
        printing::CupsConnection connection;
        const std::vector<printing::PrintDestination> printers = printing::PrintDestinations(connection).all();
        // Set only after the whole listing has succeeded, not as soon as the connection exists.
        status.reachable = true;
        status.printerCount = int(printers.size());
        for (const printing::PrintDestination& printer : printers) {
            // With no default destination the fields below keep their initial values.
            if (!printer.isDefault) continue;
            status.defaultPrinter = printer.name;
            status.acceptingJobs = printer.acceptingJobs;
            status.stopped = printer.paused;
            status.stateMessage = printer.stateMessage;
        }
    } catch (const printing::PrintServiceUnavailable&) {
        // Every failed connection reads alike, so no reason is given beyond its
        // not answering.
    } catch (const Failure& error) {
        status.failure = QString::fromUtf8(error.what());
    }
    return status;
}

} // namespace slipforge::app
