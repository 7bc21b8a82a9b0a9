#include "tools/RenderJob.h"

#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/OutputFile.h"
#include "docframe/PageJson.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/WrappingBox.h"

#include <QFile>
#include <QStringList>

namespace slipforge::tools {

namespace {

const app::DocumentEntry& documentFor(const job::JobLines& lines) {
    if (const app::DocumentEntry* entry = app::findDocument(lines.line(1))) return *entry;
    QStringList codes;
    for (const app::DocumentEntry& entry : app::dispatchTable()) codes << QString::fromLatin1(entry.typeCode);
    throw job::JobError(QStringLiteral("no document for type code \"%1\" (job line 1 must be exactly one of %2)")
                            .arg(job::fromGbk(lines.line(1)), codes.join(QLatin1String(", ")))
                            .toStdString());
}

// Each writer puts its output in place only when complete; an exception on its
// way out leaves nothing under the output's name.
RenderedJob writePdf(docframe::Report& document, const QString& file) {
    docframe::PdfSink sink(file);
    const int pages = docframe::generate(document, sink);
    sink.finish();
    return {pages, {file}};
}

RenderedJob writePng(docframe::Report& document, const QString& stem, int dpi) {
    docframe::PngSink sink(stem, dpi);
    const int pages = docframe::generate(document, sink);
    sink.finish();
    return {pages, sink.files()};
}

RenderedJob writeJson(docframe::Report& document, const QString& file) {
    docframe::OutputFile out(file, QStringLiteral("JSON"));
    docframe::PageJsonWriter pages(out.device());
    const int count = docframe::generate(document, pages);
    pages.finish();
    out.commit();
    return {count, {file}};
}

} // namespace

RenderedJob renderJob(const JobOutput& job, const RenderSettings& settings) {
    const job::JobLines lines = job::JobLines::load(QFile::encodeName(job.jobFile).toStdString());
    const app::DocumentEntry& entry = documentFor(lines);
    job::WrappingBox box;
    const auto document = app::prepareDocument(entry, lines, settings.job, box);
    switch (settings.format) {
    case OutputFormat::Pdf: return writePdf(*document, job.output);
    case OutputFormat::Png: return writePng(*document, job.output, settings.dpi);
    case OutputFormat::Json: return writeJson(*document, job.output);
    }
    return {};
}

} // namespace slipforge::tools
