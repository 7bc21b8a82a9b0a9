#pragma once

#include "OutputPlan.h"
#include "RenderOptions.h"
#include "job/JobLines.h"
#include "jobrun/JobRun.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace slipforge::tools {

struct RenderSettings {
    app::JobSettings job;
    OutputFormat format = OutputFormat::Pdf;
    int dpi = 150;
    bool pdfA = false;
    std::optional<OpenPassword> password;
    QByteArray ownerPassword; // empty: a random one per file
};

// What a rendered job left in place.
struct RenderedJob {
    int pages = 0;
    QStringList files;
};

// Builds the document of one job file's lines as slipforge does and writes
// its pages to `output`. The lines are the ones the caller read, so that what
// it records about the job file is what was rendered; the output-mode line is
// ignored. Throws job::JobError for a job that cannot be rendered (type code
// for no document, bad date, detail record with too many fields, blank or
// unusable password field) and docframe::EngineError for a picture that
// cannot be read or is no valid bitmap, or output that cannot be written; no
// partial output stays.
RenderedJob renderJob(const job::JobLines& lines, const QString& output, const RenderSettings& settings);

} // namespace slipforge::tools
