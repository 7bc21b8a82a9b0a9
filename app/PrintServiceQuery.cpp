#include "app/PrintServiceStatus.h"

#include "docframe/CupsConnection.h"
#include "docframe/PrintDestinations.h"

#include <cups/cups.h>

namespace slipforge::app {

PrintServiceStatus queryPrintService() {
    PrintServiceStatus status;
    status.server = QString::fromUtf8(cupsServer());
    try {
        docframe::CupsConnection connection;
        const std::vector<docframe::PrintDestination> printers = docframe::PrintDestinations(connection).all();
        status.reachable = true;
        status.printerCount = int(printers.size());
        for (const docframe::PrintDestination& printer : printers) {
            if (!printer.isDefault) continue;
            status.defaultPrinter = printer.name;
            status.acceptingJobs = printer.acceptingJobs;
            status.stopped = printer.paused;
            status.stateMessage = printer.stateMessage;
        }
    } catch (const docframe::PrintServiceUnavailable&) {
        // Every failed connection reads alike, so no reason is given beyond its
        // not answering.
    } catch (const job::JobError& error) {
        status.failure = QString::fromUtf8(error.what());
    }
    return status;
}

} // namespace slipforge::app
