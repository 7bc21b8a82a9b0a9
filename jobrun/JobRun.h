#pragma once

#include "DispatchTable.h"
#include "documents/SlipDocument.h"
#include "job/JobLines.h"

#include <QDir>
#include <QString>

#include <memory>

namespace slipforge::app {

// Everything a job needs besides its lines: the record settings and what the
// program's surroundings provide.
struct JobSettings {
    char delimiter = ',';
    char quote = '"';
    QDir pictureFolder;
    documents::FooterContacts footer;
};

// Creates the entry's document for the job: its lines, record settings,
// footer contacts and pictures. The document only reads `lines`, which must
// outlive it. Throws docframe::EngineError when a picture file cannot be read
// or is no valid bitmap (PictureRule.h).
std::unique_ptr<documents::SlipDocument> prepareDocument(const DocumentEntry& entry, const job::JobLines& lines,
                                                         const JobSettings& settings);

// The folder "pic" in the settings folder (see SettingsFolder.h). Throws
// job::JobError when the settings folder cannot be found.
QString defaultPictureFolder();

// Whether the job prints pictures from the picture folder: every document
// does, a job that selects no document does not.
enum class PictureUse { None, Prints };

// Creates the folder (one level) when it does not exist. When it cannot be
// created (a read-only installation), throws job::JobError with the system's
// reason for a job that prints pictures; a job that prints none goes on.
void ensurePictureFolder(const QString& path, PictureUse use);

} // namespace slipforge::app
