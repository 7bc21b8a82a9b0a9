#pragma once

#include "JobRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <unordered_set>

namespace slipforge::jobrun {

// What a job's output left in place.
struct WrittenOutput {
    int pages = 0;
    QStringList files;
};

// Each writer generates the run's prepared document into its output and puts
// the output in place only when complete; an exception on its way out leaves
// nothing under the output's name. They throw docframe::EngineError for output
// that cannot be written.

// A PDF, PDF/A-2b when asked.
WrittenOutput writePdf(JobRun& run, const QString& file, bool pdfA);
// A PDF that opens only with `password`; it is made in memory and only its
// encrypted form reaches the disk. An empty `ownerPassword` gets a random one.
// Throws job::JobError when the PDF cannot be encrypted.
WrittenOutput writeEncryptedPdf(JobRun& run, const QString& file, const QString& password,
                                const QByteArray& ownerPassword);
// One PNG a page, "<stem>-<n>.png", at `dpi`.
WrittenOutput writePng(JobRun& run, const QString& stem, int dpi);
// The JSON page dump.
WrittenOutput writeJson(JobRun& run, const QString& file);

// Throws docframe::EngineError naming SOURCE_DATE_EPOCH when its value is no
// date for the PDFs' creation date, so that a batch can refuse it before its
// first job.
void checkPdfCreationDate();

// Writes a file whose loss in a power failure costs nothing but work done
// again (a skip-done record): under a temporary name, renamed into place when
// complete, its bytes possibly still in the cache. `kind` names it in
// messages. Throws docframe::EngineError.
void writeRebuildableFile(const QString& path, const QString& kind, const QByteArray& bytes);

// Removes from `folder` the temporary files of outputs named `finalNames` that
// a killed process left, and only those nobody is writing. Returns how many
// it removed.
int removeAbandonedOutputs(const QString& folder, const std::unordered_set<std::string>& finalNames);

} // namespace slipforge::jobrun
