/*
 * Asks the print scheduler over IPP what it holds of one job, or has it cancel that job. Both
 * calls go through one helper, which opens a connection, sends the request and gives back an owned
 * answer, or null with the reason in a string. A null answer means nothing was heard. Otherwise
 * the answer's status code separates a confirmation from a refusal, and the job's attributes are
 * read only after a confirmation.
 */
#include "SchedulerJob.h"

#include "CupsConnection.h"

#include <cups/cups.h>

#include <memory>

namespace slipforge::printing {

namespace {

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppDelete>;

// The scheduler's answer to a request about job `jobId`, or null when none
// came. The answer's own status counts, not cupsLastError(): libcups leaves
// that as it was when a request fails before reaching the scheduler.
IppAnswer askAboutJob(ipp_op_t operation, int jobId, const char* const* attributes, int attributeCount,
                      QString& failure) {
    try {
        CupsConnection connection;
        ipp_t* request = ippNewRequest(operation);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                         jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        if (attributeCount > 0)
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", attributeCount, nullptr,
                          attributes);
        connection.startRequest();
        // cupsDoRequest frees the request it is given, so only the answer needs an owner here.
        IppAnswer answer(cupsDoRequest(connection.http(), request, "/jobs/"));
        if (!answer)
            failure = connection.timedOut() ? QStringLiteral("no answer") : QString::fromUtf8(cupsLastErrorString());
        return answer;
    } catch (const PrintServiceUnavailable& unavailable) {
        // Turned into a null answer with a reason, so callers have one way to handle silence.
        failure = QString::fromUtf8(unavailable.what());
        return nullptr;
    }
}

// IPP success codes lie together at the bottom of the range, so one comparison covers them,
// including those that say some attributes were ignored.
bool succeeded(const IppAnswer& answer) { return ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE; }

QString statusMessage(const IppAnswer& answer) {
    ipp_attribute_t* message = ippFindAttribute(answer.get(), "status-message", IPP_TAG_TEXT);
    return QString::fromUtf8(message ? ippGetString(message, 0, nullptr)
                                     : ippErrorString(ippGetStatusCode(answer.get())));
}

} // namespace

JobHolding askJobHolding(int jobId) {
    static const char* const attributes[] = {"job-state", "number-of-documents"};
    QString failure;
    const IppAnswer answer = askAboutJob(IPP_OP_GET_JOB_ATTRIBUTES, jobId, attributes, 2, failure);
    if (!answer) return JobHolding::Unknown;
    // A job the scheduler does not know cannot print; any other refusal is taken to tell nothing
    // about the job.
    if (!succeeded(answer))
        return ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND ? JobHolding::NotWhole
                                                                            : JobHolding::Unknown;
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* documents = ippFindAttribute(answer.get(), "number-of-documents", IPP_TAG_INTEGER);
    if (!state || !documents) return JobHolding::Unknown;
    const int jobState = ippGetInteger(state, 0);
    // A completed job is not counted as ended here: state completed with one document gives Whole,
    // cancelled with one document gives NotWhole.
    const bool ended = jobState == IPP_JSTATE_CANCELED || jobState == IPP_JSTATE_ABORTED;
    return ippGetInteger(documents, 0) > 0 && !ended ? JobHolding::Whole : JobHolding::NotWhole;
}

QString cancelJob(int jobId) {
    QString failure;
    const IppAnswer answer = askAboutJob(IPP_OP_CANCEL_JOB, jobId, nullptr, 0, failure);
    if (!answer) return failure;
    // Not possible: the job is cancelled or aborted already.
    if (succeeded(answer) || ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_POSSIBLE) return {};
    return statusMessage(answer);
}

} // namespace slipforge::printing
