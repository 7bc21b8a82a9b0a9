#include "RenderJob.h"

#include "PdfPassword.h"
#include "failure/Failure.h"

namespace slipforge::tools {

namespace {

// The open password from the job's header record; a blank one is an error,
// never an unprotected file.
QString openPassword(const jobrun::JobRun& run, const OpenPassword& rule) {
    const QString value = run.headerField(rule.field);
    if (value.isEmpty())
        throw Failure(QStringLiteral("header field %1, the PDF's password, is blank; no PDF was written. "
                                     "Fill it in or choose another field with --password")
                          .arg(rule.field)
                          .toStdString());
    QString password = rule.last > 0 ? value.right(rule.last) : value;
    if (const QString problem = passwordProblem(password.toUtf8()); !problem.isEmpty())
        throw Failure(QStringLiteral("header field %1, the PDF's password, cannot be used: %2; no PDF was "
                                     "written. Choose fewer characters with --password %1:LAST or another field")
                          .arg(rule.field)
                          .arg(problem)
                          .toStdString());
    return password;
}

} // namespace

RenderedJob renderJob(jobrun::JobRun& run, const QString& output, const RenderSettings& settings) {
    run.prepareDocument(settings.job);
    switch (settings.format) {
    case OutputFormat::Pdf:
        if (settings.password)
            return jobrun::writeEncryptedPdf(run, output, openPassword(run, *settings.password),
                                             settings.ownerPassword);
        return jobrun::writePdf(run, output, settings.pdfA);
    case OutputFormat::Png: return jobrun::writePng(run, output, settings.dpi);
    case OutputFormat::Json: return jobrun::writeJson(run, output);
    }
    return {};
}

} // namespace slipforge::tools
