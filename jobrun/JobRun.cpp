#include "JobRun.h"

#include "PictureRule.h"
#include "SettingsFolder.h"
#include "job/JobError.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace slipforge::app {

namespace {

constexpr int FirstRecordLine = 5;

} // namespace

std::unique_ptr<documents::SlipDocument> prepareDocument(const DocumentEntry& entry, const job::JobLines& lines,
                                                         const JobSettings& settings, job::WrappingBox& box) {
    std::unique_ptr<documents::SlipDocument> document = entry.create();
    document->Delimiter = settings.delimiter;
    document->QuoteChar = settings.quote;
    document->ParamLine1 = lines.line(3);
    document->ParamLine2 = lines.line(4);
    document->JobLines = &lines;
    document->FirstRecordLine = FirstRecordLine;
    document->LastLine = lines.count();
    document->WrappingBox = &box;
    document->setFooterContacts(settings.footer);
    loadPictures(*document, entry, settings.pictureFolder);
    return document;
}

QString defaultPictureFolder() {
    return QDir(settingsFolder()).filePath(QStringLiteral("pic"));
}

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
