/*
 * Lets callers that hold Qt strings use the job reader's file functions: paths are encoded with
 * QFile::encodeName, and results come back as Qt types.
 */
#include "InputFiles.h"

#include "job/JobFile.h"

#include <QFile>

namespace slipforge::jobrun {

std::optional<FilePlace> placeOf(const QString& path) {
    const std::optional<job::FileIdentity> file = job::identityOf(QFile::encodeName(path).toStdString());
    if (!file) return std::nullopt;
    return FilePlace{file->device, file->inode};
}

QString notRegularReason(std::uint32_t mode, const QString& kind) {
    return QString::fromStdString(job::notRegularReason(mode, kind.toStdString()));
}

InputFile readInputFile(const QString& path, std::uint64_t sizeLimit, const QString& kind) {
    job::JobFile file = job::readRegularFile(QFile::encodeName(path).toStdString(), sizeLimit, kind.toStdString());
    // Copied by length, so zero bytes in the file are kept.
    return {QByteArray::fromStdString(file.bytes), file.mode};
}

} // namespace slipforge::jobrun
