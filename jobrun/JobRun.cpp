#include "JobRun.h"

#include "PictureRule.h"
#include "SettingsFolder.h"
#include "job/JobError.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace slipforge::app {

std::unique_ptr<documents::SlipDocument> prepareDocument(const DocumentEntry& entry, const job::JobLines& lines,
                                                         const JobSettings& settings) {
    return entry.create({&lines, settings.delimiter, settings.quote, settings.footer,
                         loadPictures(entry.pictures, settings.pictureFolder)});
}

QString defaultPictureFolder() { return QDir(settingsFolder()).filePath(QStringLiteral("pic")); }

void ensurePictureFolder(const QString& path, PictureUse use) {
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        if (use != PictureUse::Prints) return;
        throw job::JobError(QStringLiteral("Cannot create the picture folder \"%1\": something that is not a folder "
                                           "has that name; remove it or rename it")
                                .arg(path)
                                .toStdString());
    }
    if (!std::filesystem::create_directory(folder, error) && !std::filesystem::is_directory(folder) &&
        use == PictureUse::Prints)
        throw job::JobError(QStringLiteral("Cannot create the picture folder \"%1\": %2")
                                .arg(path, QString::fromLocal8Bit(error.message()))
                                .toStdString());
}

} // namespace slipforge::app
