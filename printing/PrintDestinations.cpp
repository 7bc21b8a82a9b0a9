/*
 * Asks CUPS for its print queues and turns each answer into a PrintDestination holding its own
 * copies of the strings. A lookup calls startRequest, then the CUPS function, copies the result
 * through describe and asks for the queue's state message in a second request. Lookups that find
 * nothing go through checkAnswered, which tells a service that gave no answer from one that has no
 * such queue.
 */
#include "PrintDestinations.h"

#include "PrintFailureText.h"
#include "docframe/EngineError.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace slipforge::printing {

namespace {

// CUPS returns null for an option the destination lacks; fromUtf8 makes that an empty string, so
// describe need not test for it.
QString option(const cups_dest_t& dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
}

// Absent options still give a usable queue: without printer-is-accepting-jobs it counts as
// accepting, and without printer-state the number reads as 0, which is not the stopped state.
PrintDestination describe(const cups_dest_t& dest) {
    PrintDestination destination;
    destination.name = QString::fromUtf8(dest.name);
    destination.description = option(dest, "printer-info");
    destination.acceptingJobs = option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
    destination.paused = option(dest, "printer-state").toInt() == IPP_PSTATE_STOPPED;
    destination.stateMessage = option(dest, "printer-state-message");
    // For example, "paused,media-empty" leaves media-empty, and "none" leaves the list empty.
    for (const QString& reason : option(dest, "printer-state-reasons").split(QLatin1Char(','), Qt::SkipEmptyParts))
        // "paused" repeats the state, which is kept apart.
        if (reason != QLatin1String("none") && reason != QLatin1String("paused")) destination.stateReasons << reason;
    destination.isDefault = dest.is_default != 0;
    return destination;
}

// A set of cups_dest_t that frees itself.
struct DestList {
    cups_dest_t* dests = nullptr;
    int count = 0;
    ~DestList() { cupsFreeDests(count, dests); }
};

struct IppDelete {
    // An ipp_t must be released through ippDelete, not delete.
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

} // namespace

// A message "Out of paper" with the reasons media-empty and toner-low gives "Out of paper;
// media-empty, toner-low"; an empty half leaves no stray separator.
QString printerReason(const PrintDestination& destination) {
    QStringList parts;
    if (!destination.stateMessage.isEmpty()) parts << destination.stateMessage;
    if (!destination.stateReasons.isEmpty()) parts << destination.stateReasons.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}

PrintDestinations::PrintDestinations(CupsConnection& connection, std::function<void()> checkpoint)
    : connection_(connection), checkpoint_(std::move(checkpoint)) {}

// Call this straight after the CUPS call that failed: cupsLastError holds only the latest status.
// With any other status it returns, and the caller decides what finding nothing means.
void PrintDestinations::checkAnswered() {
    // The checkpoint comes first, so a cancel is reported as a cancel and not as a service that
    // fails to answer. It may be empty, and calling an empty std::function would throw.
    if (connection_.interrupted() && checkpoint_) checkpoint_();
    const ipp_status_t status = cupsLastError();
    if (connection_.timedOut() || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        connection_.failUnanswered();
}

std::vector<PrintDestination> PrintDestinations::all() {
    DestList list;
    connection_.startRequest();
    list.count = cupsGetDests2(connection_.http(), &list.dests);
    // A count of 0 means either no queues or a failed request; only the second may throw.
    if (list.count == 0) checkAnswered();
    std::vector<PrintDestination> destinations;
    // An instance is a saved set of options for a queue that is listed anyway, so keeping it would
    // show the same name twice.
    for (int i = 0; i < list.count; ++i)
        if (!list.dests[i].instance) destinations.push_back(describe(list.dests[i]));
    // One more request for each queue; a service that stops answering midway makes the whole
    // lookup throw.
    for (PrintDestination& destination : destinations) askStateMessage(destination);
    // With queues A, B (default) and C the order is B, A, C. Names compare by character code, so
    // capitals sort before small letters.
    std::stable_sort(destinations.begin(), destinations.end(), [](const auto& a, const auto& b) {
        return a.isDefault != b.isDefault ? a.isDefault : a.name < b.name;
    });
    return destinations;
}

PrintDestination PrintDestinations::defaultDestination() {
    connection_.startRequest();
    // A null name asks CUPS for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(connection_.http(), nullptr, nullptr);
    if (dest) {
        PrintDestination destination = describe(*dest);
        destination.isDefault = true;
        // describe has copied every string, so the CUPS memory can go before the next request,
        // which may throw.
        cupsFreeDests(1, dest);
        askStateMessage(destination);
        return destination;
    }
    checkAnswered();
    // The full list is fetched only to choose between the two messages: no queue at all, or queues
    // but no default.
    if (all().empty()) throw docframe::EngineError(PrintFailureText::noPrinter(connection_.server()).toStdString());
    throw docframe::EngineError(PrintFailureText::noDefaultPrinter().toStdString());
}

PrintDestination PrintDestinations::named(const QString& name) {
    connection_.startRequest();
    const QByteArray utf8 = name.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(connection_.http(), utf8.constData(), nullptr);
    if (!dest) {
        checkAnswered();
        throw docframe::EngineError(PrintFailureText::printerGone(name).toStdString());
    }
    PrintDestination destination = describe(*dest);
    cupsFreeDests(1, dest);
    askStateMessage(destination);
    return destination;
}

void PrintDestinations::askStateMessage(PrintDestination& destination) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    const QByteArray name = destination.name.toUtf8();
    // The URI only names the queue; the request itself travels over the connection's own http
    // handle. The coding flag percent-encodes characters a URI cannot carry.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    connection_.startRequest();
    // cupsDoRequest frees the request, so only the answer needs an owner here.
    const std::unique_ptr<ipp_t, IppDelete> answer(cupsDoRequest(connection_.http(), request, "/"));
    // A queue that does not say keeps what the list said: the message is
    // only shown to the clerk, the job does not depend on it.
    if (!answer) {
        checkAnswered();
        return;
    }
    ipp_attribute_t* message = ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT);
    // An answer without the attribute leaves the listed message in place; one with an empty value
    // clears it.
    if (message) destination.stateMessage = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
}

} // namespace slipforge::printing
