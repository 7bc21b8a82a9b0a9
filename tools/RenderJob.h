#pragma once

#include "app/JobRun.h"
#include "tools/OutputPlan.h"
#include "tools/RenderOptions.h"

#include <QByteArray>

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

// Reads one job file, builds its document as slipforge does and writes its
// pages. The job file is never deleted, and its output-mode line is ignored.
// Throws job::JobError for a job that cannot be rendered (type code for no
// document, unreadable file, bad bitmap, bad field); no partial output stays.
void renderJob(const JobOutput& job, const RenderSettings& settings);

} // namespace slipforge::tools
