#include "RenderJob.h"

#include "PdfEncryption.h"
#include "PdfPassword.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/OutputFile.h"
#include "docframe/PageJson.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobLines.h"
#include "job/Record.h"

#include <QBuffer>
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
RenderedJob writePdf(docframe::Report& document, const QString& file, docframe::PdfSettings settings) {
    docframe::PdfSink sink(file, settings);
    const int pages = docframe::generate(document, sink);
    sink.finish();
    return {pages, {file}};
}

// The open password from the job's header record; a blank one is an error,
// never an unprotected file.
QString openPassword(const documents::SlipDocument& document, const OpenPassword& rule) {
    QString value;
    // There is no break: if two fields had the same number, the later would win. A number the
    // record lacks leaves value empty, which is refused next.
    for (const job::RecordField& field : document.headerRecordFields())
        if (field.number == rule.field) value = job::fromGbk(field.value);
    if (value.isEmpty())
        throw job::JobError(QStringLiteral("header field %1, the PDF's password, is blank; no PDF was written. "
                                           "Fill it in or choose another field with --password")
                                .arg(rule.field)
                                .toStdString());
    // With LAST 6, "12345678" gives "345678"; a value shorter than LAST is taken whole, as is any
    // value when LAST is 0.
    const QString password = rule.last > 0 ? value.right(rule.last) : value;
    // Checked after the cut and in UTF-8, as the limit counts bytes: 50 characters of three bytes
    // each make 150 and are refused.
    if (const QString problem = passwordProblem(password.toUtf8()); !problem.isEmpty())
        throw job::JobError(QStringLiteral("header field %1, the PDF's password, cannot be used: %2; no PDF was "
                                           "written. Choose fewer characters with --password %1:LAST or another field")
                                .arg(rule.field)
                                .arg(problem)
                                .toStdString());
    return password;
}

// The PDF is made in memory and only its encrypted form reaches the disk.
RenderedJob writeEncryptedPdf(docframe::Report& document, const QString& file, const QString& password,
                              const QByteArray& ownerPassword) {
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        // The sink has its own block, so it is gone before the buffer it writes to is read.
        docframe::PdfStreamSink sink(plain);
        pages = docframe::generate(document, sink);
        sink.finish();
    }
    const QByteArray encrypted =
        encryptPdf(plain.data(), password, ownerPassword.isEmpty() ? randomOwnerPassword() : ownerPassword);
    docframe::OutputFile out(file, QStringLiteral("PDF"));
    out.device().write(encrypted);
    out.commit();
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
    // The writer must end the JSON before commit puts the file in place.
    pages.finish();
    out.commit();
    return {count, {file}};
}

} // namespace

RenderedJob renderJob(const job::JobLines& lines, const QString& output, const RenderSettings& settings) {
    const app::DocumentEntry& entry = documentFor(lines);
    const auto document = app::prepareDocument(entry, lines, settings.job);
    switch (settings.format) {
    case OutputFormat::Pdf:
        // The password comes from the header record, so the document has to be prepared first.
        // pdfA plays no part on this path; readPdfOptions refuses the two together.
        if (settings.password)
            return writeEncryptedPdf(*document, output, openPassword(*document, *settings.password),
                                     settings.ownerPassword);
        return writePdf(*document, output, {settings.pdfA});
    case OutputFormat::Png: return writePng(*document, output, settings.dpi);
    case OutputFormat::Json: return writeJson(*document, output);
    }
    return {};
}

} // namespace slipforge::tools
