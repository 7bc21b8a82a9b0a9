#include "tools/RenderJob.h"

#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/PageJson.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/WrappingBox.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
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

RenderedJob writePdf(docframe::Report& document, const QString& file) {
    try {
        docframe::PdfSink sink(file);
        const int pages = docframe::generate(document, sink);
        sink.finish();
        return {pages, {file}};
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

RenderedJob writePng(docframe::Report& document, const QString& stem, int dpi) {
    docframe::PngSink sink(stem, dpi);
    try {
        const int pages = docframe::generate(document, sink);
        return {pages, sink.files()};
    } catch (...) {
        for (const QString& file : sink.files()) QFile::remove(file);
        throw;
    }
}

RenderedJob writeJson(docframe::Report& document, const QString& file) {
    docframe::PageCollector pages;
    const int count = docframe::generate(document, pages);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(docframe::pagesToJsonObject(pages.pages)).toJson(QJsonDocument::Indented)) < 0 ||
        !out.commit())
        throw job::JobError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()).toStdString());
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
