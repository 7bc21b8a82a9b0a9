#pragma once

#include "OutputPlan.h"
#include "RenderOptions.h"
#include "jobrun/FileOutputs.h"
#include "jobrun/JobRun.h"

#include <QByteArray>

#include <optional>

namespace slipforge::tools {

struct RenderSettings {
    jobrun::JobSettings job;
    OutputFormat format = OutputFormat::Pdf;
    int dpi = 150;
    bool pdfA = false;
    std::optional<OpenPassword> password;
    QByteArray ownerPassword; // empty: a random one per file
};

// What a rendered job left in place.
using RenderedJob = jobrun::WrittenOutput;

// Builds the document of a job read by the caller as slipforge does and writes
// its pages to `output`, so that what the caller records about the job file
// is what was rendered; the output-mode line is ignored. Throws job::JobError
// for a job that cannot be rendered (type code for no document, bad date,
// detail record with too many fields, blank or unusable password field) and
// docframe::EngineError for a picture that cannot be read or is no valid
// bitmap, or output that cannot be written; no partial output stays.
RenderedJob renderJob(jobrun::JobRun& run, const QString& output, const RenderSettings& settings);

} // namespace slipforge::tools
