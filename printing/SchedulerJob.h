#pragma once

#include <QString>

namespace slipforge::printing {

// Questions about one job of the scheduler, each over a connection of its own
// (the job's own may be stuck in a half-sent request) that waits only the time
// bounds of CupsConnection: neither a stop signal nor the cancel button breaks
// them off, since their answers decide whether the job prints.

// What the scheduler holds of a job whose document has been ended.
enum class JobHolding {
    Whole,    // the document arrived and the job is not cancelled or aborted: it prints
    NotWhole, // no document, or the job is cancelled or aborted: nothing prints
    Unknown,  // no answer
};
JobHolding askJobHolding(int jobId);

// Cancels the job. Empty when the scheduler confirmed it, or said the job had
// already ended; otherwise the reason it gave, or why it gave none.
QString cancelJob(int jobId);

} // namespace slipforge::printing
