#include "tools/RenderJob.h"

#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/PageJson.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/WrappingBox.h"

#include "job/Record.h"
#include "tools/PdfEncryption.h"

#include <QBuffer>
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

void writePdf(docframe::Report& document, const QString& file, docframe::PdfSettings settings) {
    try {
        docframe::PdfSink sink(file, document.info, settings);
        docframe::generate(document, sink);
        sink.finish();
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

// The open password from the job's header record; a blank one is an error,
// never an unprotected file.
QString openPassword(const documents::SlipDocument& document, const job::JobLines& lines, const OpenPassword& rule) {
    int headerLine = document.HeaderLine;
    job::FindHeaderRecord(lines, document.FirstRecordLine, document.LastLine, headerLine);
    QString value;
    for (const job::RecordField& field : job::SplitRecord(lines.line(headerLine), document.Delimiter, document.QuoteChar))
        if (field.number == rule.field) value = job::fromGbk(field.value);
    if (value.isEmpty())
        throw job::JobError(QStringLiteral("header field %1, the PDF's password, is blank; no PDF was written. "
                                           "Fill it in or choose another field with --password")
                                .arg(rule.field)
                                .toStdString());
    return rule.last > 0 ? value.right(rule.last) : value;
}

// The PDF is made in memory and only its encrypted form reaches the disk.
void writeEncryptedPdf(docframe::Report& document, const QString& file, const QString& password,
                       const QByteArray& ownerPassword) {
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    {
        docframe::PdfStreamSink sink(plain, document.info);
        docframe::generate(document, sink);
        sink.finish();
    }
    const QByteArray encrypted =
        encryptPdf(plain.data(), password, ownerPassword.isEmpty() ? randomOwnerPassword() : ownerPassword);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(encrypted) != encrypted.size() || !out.commit())
        throw job::JobError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()).toStdString());
}

void writePng(docframe::Report& document, const QString& stem, int dpi) {
    docframe::PngSink sink(stem, dpi);
    try {
        docframe::generate(document, sink);
    } catch (...) {
        for (const QString& file : sink.files()) QFile::remove(file);
        throw;
    }
}

void writeJson(docframe::Report& document, const QString& file) {
    docframe::PageCollector pages;
    docframe::generate(document, pages);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(docframe::pagesToJsonObject(pages.pages)).toJson(QJsonDocument::Indented)) < 0 ||
        !out.commit())
        throw job::JobError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()).toStdString());
}

} // namespace

void renderJob(const JobOutput& job, const RenderSettings& settings) {
    const job::JobLines lines = job::JobLines::load(QFile::encodeName(job.jobFile).toStdString());
    const app::DocumentEntry& entry = documentFor(lines);
    job::WrappingBox box;
    const auto document = app::prepareDocument(entry, lines, settings.job, box);
    switch (settings.format) {
    case OutputFormat::Pdf:
        if (settings.password)
            writeEncryptedPdf(*document, job.output, openPassword(*document, lines, *settings.password),
                              settings.ownerPassword);
        else
            writePdf(*document, job.output, {settings.pdfA});
        break;
    case OutputFormat::Png: writePng(*document, job.output, settings.dpi); break;
    case OutputFormat::Json: writeJson(*document, job.output); break;
    }
}

} // namespace slipforge::tools
