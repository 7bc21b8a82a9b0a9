#include "CupsPrintJob.h"

#include "PrintFailureText.h"
#include "SchedulerJob.h"
#include "jobrun/ProcessMessages.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <cstring>

namespace slipforge::printing {

namespace {

// The translation context these texts are listed under in translations/.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(slipforge::printing::CupsPrintJob)
};

// Paper shows the layout exactly as the PDF does: A4, never fitted or scaled.
struct JobOptions {
    JobOptions() {
        count = cupsAddOption("media", "iso_a4_210x297mm", count, &options);
        count = cupsAddOption("print-scaling", "none", count, &options);
        count = cupsAddOption("fit-to-page", "false", count, &options);
    }
    ~JobOptions() { cupsFreeOptions(count, options); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count = 0;
    cups_option_t* options = nullptr;
};

// The scheduler's policy does not let this user print on the queue.
bool isDenial(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
           status == IPP_STATUS_ERROR_NOT_AUTHORIZED;
}

bool isRefusal(ipp_status_t status) {
    return status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL;
}

} // namespace

CupsPrintJob::CupsPrintJob(CupsConnection& connection, const PrintDestination& destination, const QString& jobName,
                           std::function<void()> checkpoint)
    : connection_(connection), destination_(destination), checkpoint_(std::move(checkpoint)) {
    const QByteArray queue = destination_.name.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const JobOptions options;
    // Waited for to the end: a job the scheduler created must be known here,
    // or it could not be cancelled and would wait in the queue for a document.
    connection_.startRequest(CupsConnection::Wait::ToTheEnd);
    jobId_ = cupsCreateJob(connection_.http(), queue.constData(), title.constData(), options.count, options.options);
    if (jobId_ <= 0) {
        jobId_ = 0;
        fail(Text::tr("creating the job"));
    }
    try {
        checkpoint_();
    } catch (...) {
        cancel(); // no destructor runs for a job not yet made
        throw;
    }
    connection_.startRequest();
    if (cupsStartDocument(connection_.http(), queue.constData(), jobId_, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        fail(Text::tr("starting the document"));
    open_ = true;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CupsPrintJob::~CupsPrintJob() { cancel(); }

qint64 CupsPrintJob::writeData(const char* data, qint64 length) {
    if (writeFailed_ || !open_) return -1;
    connection_.startRequest();
    if (cupsWriteRequestData(connection_.http(), data, static_cast<size_t>(length)) != HTTP_STATUS_CONTINUE) {
        // The PDF writer does not look at write results; checkWrites() does.
        writeFailed_ = true;
        return -1;
    }
    return length;
}

void CupsPrintJob::checkWrites() {
    if (writeFailed_) fail(Text::tr("sending the document"));
}

void CupsPrintJob::finish() {
    checkWrites();
    // The last moment a stop signal or cancel takes the job back.
    checkpoint_();
    // From here on the rest of the document and its end go out, so the
    // scheduler holds the whole job: a signal that comes now must not break
    // off the wait for its answer and leave a printed job looking failed.
    connection_.startRequest(CupsConnection::Wait::ToTheEnd);
    const QByteArray resource = "/printers/" + destination_.name.toUtf8();
    ipp_t* answer = cupsGetResponse(connection_.http(), resource.constData());
    // The answer's own status counts: libcups keeps an earlier request's
    // status as its last error when this one fails before an answer.
    const bool confirmed = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    Failure failure = lastFailure();
    if (answer && !confirmed) failure.status = ippGetStatusCode(answer);
    ippDelete(answer);
    // An answer lost on the way does not mean the job was.
    if (!confirmed && askJobHolding(jobId_) != JobHolding::Whole) fail(Text::tr("finishing the document"), failure);
    open_ = false;
    jobId_ = 0; // the scheduler holds the whole job: nothing left to cancel
    QIODevice::close();
}

void CupsPrintJob::cancel() {
    if (jobId_ == 0) return;
    const int id = jobId_;
    jobId_ = 0;
    open_ = false; // later writes fail quietly
    // A document still being sent is cut off with the connection; the cancel
    // goes over a fresh one so it is not lost in the half-sent request. Should
    // the scheduler not confirm it, a job whose document never ended still
    // does not print: the scheduler aborts it once the connection closes.
    const QString refusal = cancelJob(id);
    if (!refusal.isEmpty())
        jobrun::tellOperator(Text::tr("The print service did not confirm that job %1 on \"%2\" is cancelled (%3); "
                                      "look at the print queue (lpstat -o) before sending the job again")
                                 .arg(id)
                                 .arg(destination_.name, refusal));
}

CupsPrintJob::Failure CupsPrintJob::lastFailure() const {
    Failure failure{cupsLastError(), QString::fromUtf8(cupsLastErrorString()), connection_.interrupted(),
                    connection_.timedOut()};
    if (failure.status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        // The request failed before the scheduler answered it.
        failure.status = IPP_STATUS_ERROR_INTERNAL;
        const int error = httpError(connection_.http());
        failure.reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("no answer");
    }
    return failure;
}

void CupsPrintJob::fail(const QString& stage, const Failure& failure) {
    cancel();
    if (failure.interrupted && checkpoint_) checkpoint_();
    // A wait that ran out has no reason but itself.
    if (failure.unanswered || failure.status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        connection_.failUnanswered(failure.unanswered ? QString() : failure.reason);
    if (isDenial(failure.status))
        throw JobRefused(PrintFailureText::denied(destination_.name, failure.reason).toStdString());
    if (isRefusal(failure.status) || failure.status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        throw JobRefused(
            PrintFailureText::refused(destination_.name, failure.reason, destination_.stateMessage).toStdString());
    throw docframe::EngineError(PrintFailureText::failedWhile(destination_.name, stage, failure.reason).toStdString());
}

} // namespace slipforge::printing
