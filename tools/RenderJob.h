#pragma once

#include "OutputPlan.h"
#include "RenderOptions.h"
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
    QByteArray ownerPassword;   // empty: a random one per file
};

// What a rendered job left in place.
struct RenderedJob {
    int pages = 0;
    QStringList files;
};

// Reads one job file, builds its document as slipforge does and writes its
// pages. The job file is never deleted, and its output-mode line is ignored.
// Throws job::JobError for a job that cannot be rendered (type code for no
// document, unreadable file, bad bitmap, bad field); no partial output stays.
RenderedJob renderJob(const JobOutput& job, const RenderSettings& settings);

} // namespace slipforge::tools
