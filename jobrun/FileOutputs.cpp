/*
 * Runs a prepared document through the page generator into a PDF, an encrypted PDF, PNG pages or a
 * JSON dump, and returns the page count with the files written. The writers generate first, then
 * finish the format, and commit last where they hold an OutputFile themselves. The run's document
 * must have been prepared beforehand, because run.document() dereferences it.
 */
#include "FileOutputs.h"

#include "PdfEncryption.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/OutputFile.h"
#include "docframe/PageJson.h"
#include "docframe/PageSinkThread.h"

#include <QBuffer>

namespace slipforge::jobrun {

namespace {

// Generates the document into a PDF sink whose pages are written on a thread
// of their own while the next ones are laid out.
int generatePdf(JobRun& run, docframe::PageSink& pdf) {
    docframe::PageSinkThread writer(pdf);
    const int pages = docframe::generate(run.document(), writer);
    // Finishes the writer while the sink is still open; the callers finish the sink itself only
    // after this returns.
    writer.finish();
    return pages;
}

} // namespace

WrittenOutput writePdf(JobRun& run, const QString& file, bool pdfA) {
    docframe::PdfSink sink(file, {pdfA});
    const int pages = generatePdf(run, sink);
    sink.finish();
    return {pages, {file}};
}

WrittenOutput writeEncryptedPdf(JobRun& run, const QString& file, const QString& password,
                                const QByteArray& ownerPassword) {
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        // The sink's scope closes before plain.data() is read, so the sink is finished and gone
        // when the buffer is encrypted.
        docframe::PdfStreamSink sink(plain);
        pages = generatePdf(run, sink);
        sink.finish();
    }
    const QByteArray encrypted =
        encryptPdf(plain.data(), password, ownerPassword.isEmpty() ? randomOwnerPassword() : ownerPassword);
    // Opened only after encryption has succeeded, so an exception from encryptPdf leaves no output
    // begun.
    docframe::OutputFile out(file, QStringLiteral("PDF"));
    out.device().write(encrypted);
    out.commit();
    return {pages, {file}};
}

WrittenOutput writePng(JobRun& run, const QString& stem, int dpi) {
    docframe::PngSink sink(stem, dpi);
    const int pages = docframe::generate(run.document(), sink);
    sink.finish();
    return {pages, sink.files()};
}

WrittenOutput writeJson(JobRun& run, const QString& file) {
    docframe::OutputFile out(file, QStringLiteral("JSON"));
    docframe::PageJsonWriter pages(out.device());
    const int count = docframe::generate(run.document(), pages);
    pages.finish();
    // Reached only when generating and finishing have not thrown; otherwise the file goes out of
    // scope uncommitted.
    out.commit();
    return {count, {file}};
}

void checkPdfCreationDate() { docframe::pdfCreationDate(); }

void writeRebuildableFile(const QString& path, const QString& kind, const QByteArray& bytes) {
    docframe::OutputFile file(path, kind, docframe::CheckedFileDevice::Durability::InCache);
    file.device().write(bytes);
    file.commit();
}

int removeAbandonedOutputs(const QString& folder, const std::unordered_set<std::string>& finalNames) {
    return docframe::removeAbandonedTemporaries(folder, finalNames);
}

} // namespace slipforge::jobrun
