#include "RunReport.h"

#include "RegularFiles.h"
#include "RenderOptions.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

constexpr std::pair<JobStatus, const char*> StatusNames[] = {
    {JobStatus::Done, "done"}, {JobStatus::Skipped, "skipped"}, {JobStatus::Failed, "failed"}};

QString statusName(JobStatus status) {
    for (const auto& [value, name] : StatusNames)
        if (value == status) return QLatin1String(name);
    return {};
}

[[noreturn]] void badRecord(const QString& where, const QString& what) {
    throw ReportError(QStringLiteral("%1: %2").arg(where, what).toStdString());
}

bool isSha256(const QString& text) {
    if (text.size() != 64) return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

} // namespace

QByteArray recordLine(const JobRecord& record) {
    QJsonArray outputs;
    for (const OutputFile& output : record.outputs)
        outputs.append(QJsonObject{{QStringLiteral("path"), output.path},
                                   {QStringLiteral("bytes"), output.bytes},
                                   {QStringLiteral("sha256"), output.sha256}});
    const QJsonObject object{
        {QStringLiteral("position"), record.position},
        {QStringLiteral("job"), record.job},
        {QStringLiteral("status"), statusName(record.status)},
        {QStringLiteral("outputs"), outputs},
        {QStringLiteral("pages"), record.pages < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(record.pages)},
        {QStringLiteral("seconds"), record.seconds},
        {QStringLiteral("message"), record.message}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

JobRecord parseRecordLine(const QByteArray& line, const QString& where) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        badRecord(where, QStringLiteral("not a report record (%1); was the run stopped while writing it?")
                             .arg(error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("no JSON object")));
    const QJsonObject object = document.object();
    JobRecord record;
    const QJsonValue position = object.value(QStringLiteral("position"));
    if (!position.isDouble() || position.toDouble() < 0 || position.toDouble() != double(position.toInteger()))
        badRecord(where, QStringLiteral("\"position\" is not a whole number of 0 or more"));
    record.position = position.toInteger();
    if (!object.value(QStringLiteral("job")).isString()) badRecord(where, QStringLiteral("\"job\" is not a text"));
    record.job = object.value(QStringLiteral("job")).toString();
    const QString status = object.value(QStringLiteral("status")).toString();
    bool known = false;
    for (const auto& [value, name] : StatusNames) {
        if (status != QLatin1String(name)) continue;
        record.status = value;
        known = true;
    }
    if (!known) badRecord(where, QStringLiteral("\"status\" is not done, skipped or failed"));
    for (const QJsonValue& value : object.value(QStringLiteral("outputs")).toArray()) {
        const QJsonObject output = value.toObject();
        OutputFile file{output.value(QStringLiteral("path")).toString(),
                        output.value(QStringLiteral("bytes")).toInteger(-1),
                        output.value(QStringLiteral("sha256")).toString()};
        if (file.path.isEmpty() || file.bytes < 0 || !isSha256(file.sha256))
            badRecord(where, QStringLiteral("an output lacks its path, bytes or SHA-256"));
        record.outputs.push_back(file);
    }
    if (record.status != JobStatus::Failed && record.outputs.empty())
        badRecord(where, QStringLiteral("a job that is %1 names no output").arg(status));
    const QJsonValue pages = object.value(QStringLiteral("pages"));
    // null stands for pages not counted; a negative count would not be read back as written.
    if (pages.isDouble() && pages.toDouble() < 0) badRecord(where, QStringLiteral("\"pages\" is negative"));
    record.pages = pages.isNull() ? -1 : pages.toInt(-1);
    record.seconds = object.value(QStringLiteral("seconds")).toDouble();
    record.message = object.value(QStringLiteral("message")).toString();
    return record;
}

OutputFile describeOutput(const QString& path) {
    // Read through a descriptor of the name itself: a link put there is never
    // followed, so its target's checksum can never pass for the output's.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const auto cannotRead = [&](const QString& reason) {
        return std::runtime_error(
            QStringLiteral("cannot read the output \"%1\" back: %2").arg(path, reason).toStdString());
    };
    if (fd < 0)
        throw cannotRead(errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                        : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw cannotRead(QStringLiteral("it is not a regular file"));
    }
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        throw cannotRead(file.errorString());
    }
    if (!hash.addData(&file)) throw cannotRead(file.errorString());
    return {path, qint64(status.st_size), QString::fromLatin1(hash.result().toHex())};
}

void RunTotals::add(const JobRecord& record) {
    switch (record.status) {
    case JobStatus::Done: ++done; break;
    case JobStatus::Skipped: ++skipped; break;
    case JobStatus::Failed: ++failed; break;
    }
    // A skipped job's pages were counted when it was rendered.
    if (record.status == JobStatus::Done && record.pages > 0) pages += record.pages;
    for (const OutputFile& output : record.outputs) bytes += output.bytes;
}

QString RunTotals::text() const {
    return QStringLiteral("%1 jobs: %2 done (%3 rendered, %4 already there), %5 failed; %6 pages rendered, %7 bytes")
        .arg(QString::number(done + skipped + failed), QString::number(done + skipped), QString::number(done),
             QString::number(skipped), QString::number(failed), QString::number(pages), QString::number(bytes));
}

ReportWriter::ReportWriter(const QString& path) : path_(path) {
    openRegularForWriting(file_, path, QStringLiteral("report"));
}

void ReportWriter::write(const JobRecord& record) {
    if (!error_.isEmpty()) return;
    const QByteArray line = recordLine(record) + '\n';
    if (file_.write(line) != line.size())
        error_ = QStringLiteral("cannot write the report \"%1\": %2").arg(path_, file_.errorString());
}

bool ReportWriter::finish() {
    file_.close();
    if (error_.isEmpty() && file_.error() != QFileDevice::NoError)
        error_ = QStringLiteral("cannot write the report \"%1\": %2").arg(path_, file_.errorString());
    return error_.isEmpty();
}

} // namespace slipforge::tools
