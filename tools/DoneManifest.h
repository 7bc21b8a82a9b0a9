#pragma once

#include "OutputPlan.h"
#include "RenderJob.h"
#include "RunReport.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace slipforge::tools {

// What --skip-done trusts. Every PDF and JSON output has a record of how it
// was made: the job file's SHA-256, the settings that shape the output and
// the output's own size, SHA-256 and pages. The records live in the hidden
// folder ".slipforge-done" beside the outputs, one small file per output
// named after it ("b1.pdf" has ".slipforge-done/b1.pdf.json"), so that
//  - a lookup is one open, however many outputs the folder holds;
//  - shards writing into one folder at once never write the same file, and
//    each record is written under a temporary name and renamed into place
//    (jobrun::writeRebuildableFile), so none is ever seen half-written;
//  - the output folder itself lists outputs only.
// A record is removed before its output is replaced and written only once the
// new output is in place, and it names the output's SHA-256, so whenever a
// process is killed no record vouches for an output it does not describe.

// How a job's output would be made by this call.
struct DoneFingerprint {
    QString jobSha256;    // of the job file's bytes
    QJsonObject settings; // the options that shape the output, by name; never a password
};

// The settings of a call that shape every output, by name as records keep
// them: format, pdfa, password (the rule, never a password), whether an
// owner password file is used, delimiter, quote, footer contacts, version.
QJsonObject settingsShapingOutput(const RenderSettings& settings);

// Of the job file's bytes as the run read them; the pictures taken into
// account are the files the job's document prints.
DoneFingerprint doneFingerprint(const jobrun::JobRun& run, const RenderSettings& settings);

// Whether the output in place is the one this call would write.
struct DoneCheck {
    bool done = false;
    QString reason;    // not done although something is there: why (empty when nothing is there)
    OutputFile output; // done: the output as it is on disk
    int pages = -1;    // done: as recorded
};

DoneCheck checkDone(const QString& output, const DoneFingerprint& wanted);

// Removes the output's record; called before the output is replaced. Throws
// std::runtime_error when a record is there and cannot be removed.
void forgetDone(const QString& output);

// Writes the record of an output that is in place. Throws std::runtime_error.
void recordDone(const QString& output, const DoneFingerprint& made, const OutputFile& written, int pages);

// Removes what killed processes of earlier runs left beside `outputs`:
// temporary outputs and temporary records no running process is writing.
// Nothing for PNG outputs, which are written another way. Returns how many
// files it removed.
int removeAbandonedFiles(const std::vector<JobOutput>& outputs, OutputFormat format);

} // namespace slipforge::tools
