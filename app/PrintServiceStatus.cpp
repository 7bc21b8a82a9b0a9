/*
 * Asks CUPS for its printers and then its default destination over one connection, and records the
 * answers in a status. A step that fails returns what has been gathered so far, so the fields
 * filled after it keep their initial values.
 */
#include "app/PrintServiceStatus.h"

#include <cups/cups.h>

#include <memory>

namespace slipforge::app {

namespace {

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// Called when an answer is overdue: give up rather than wait for ever.
int giveUp(http_t*, void*) { return 0; }

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

int countPrinters(http_t* http) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    // Frees the request too. A failed request yields a null response, which counts as 0, so the
    // caller needs cupsLastError() to tell a failure from an empty list.
    ipp_t* response = cupsDoRequest(http, request, "/");
    int count = 0;
    for (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); attribute;
         attribute = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
        ++count;
    ippDelete(response);
    return count;
}

} // namespace

PrintServiceStatus queryPrintService(std::chrono::milliseconds timeout) {
    PrintServiceStatus status;
    status.server = QString::fromUtf8(cupsServer());
    // The wait of 0 creates the connection object without connecting; httpReconnect2 below
    // connects within the timeout.
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr));
    if (!http) return status;
    // CUPS reports every failed connection alike ("Host is down"), so no
    // reason is given beyond its not answering.
    if (httpReconnect2(http.get(), int(timeout.count()), nullptr) != 0) return status;
    httpSetTimeout(http.get(), double(timeout.count()) / 1000.0, giveUp, nullptr);

    status.printerCount = countPrinters(http.get());
    // CUPS answers not-found when it has no printers, so that counts as reachable with 0 printers.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        status.failure = lastCupsError();
        return status;
    }
    status.reachable = true;

    cups_dest_t* destination = cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!destination) return status;
    status.defaultPrinter = QString::fromUtf8(destination->name);
    const auto option = [&](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, destination->num_options, destination->options));
    };
    // An option the destination lacks reads as an empty string, which gives false here and 0, so
    // not stopped, below.
    status.acceptingJobs = option("printer-is-accepting-jobs") == QLatin1String("true");
    status.stopped = option("printer-state").toInt() == IPP_PSTATE_STOPPED;
    status.stateMessage = option("printer-state-message");
    cupsFreeDests(1, destination);
    return status;
}

} // namespace slipforge::app
