#pragma once

#include "FooterSettings.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace slipforge::docframe {
class Report;
} // namespace slipforge::docframe

namespace slipforge::jobrun {

// Everything a job needs besides its lines: the record settings and what the
// program's surroundings provide.
struct JobSettings {
    char delimiter = ',';
    char quote = '"';
    QDir pictureFolder;
    FooterContacts footer;
};

// One job from its file to its output, the same for both programs: the job
// file read once, its lines, the document its first line chooses (dispatch
// table) with its settings and pictures, and what the front end asks of the
// job. The outputs take the prepared document (FileOutputs.h, or the printer
// and the preview through document()).
class JobRun {
public:
    JobRun();
    ~JobRun();
    JobRun(JobRun&&) noexcept;
    JobRun& operator=(JobRun&&) noexcept;

    // Reads the job file through one descriptor, a regular file only, and
    // keeps what tells it from a file written later under its name. Throws
    // job::JobError starting "Cannot open file <path>" and followed by the
    // reason.
    static JobRun open(const std::string& path);

    // The SHA-256 of the bytes read, in hexadecimal.
    QString sha256() const;

    // Whether the path still names the file this run read (same device, inode,
    // size and modification time): a host may have written the next job there
    // meanwhile.
    enum class FileNow { Gone, Same, Replaced };
    FileNow fileNow(const std::string& path) const;

    // Whether job line 1 chooses a document of the dispatch table.
    bool choosesDocument() const;
    // Throws job::JobError naming line 1 and the type codes when it chooses none.
    void requireDocument() const;
    // The chosen document's name, for print job names.
    QString documentTitle() const;
    // The picture folder's files the chosen document prints, banner first;
    // none when line 1 chooses no document.
    QStringList pictureFiles() const;
    // Whether job line 2, blanks removed, asks for the preview instead of the printer.
    bool asksForPreview() const;

    // Creates the chosen document with the settings and loads its pictures.
    // Throws docframe::EngineError when a picture file cannot be read or is no
    // valid bitmap (PictureRule.h).
    void prepareDocument(const JobSettings& settings);
    // The prepared document, for the printer and the preview.
    docframe::Report& document();
    const docframe::Report& document() const;
    // The value of the header record's field `number` (from 1), as text; empty
    // when the record has no such field. Asks the prepared document.
    QString headerField(int number) const;

    // Ends the job: releases its lines, then its document. What fileNow()
    // needs stays.
    void release();

private:
    struct Job;
    std::unique_ptr<Job> job_;
};

// The picture folder's files that any document prints.
QStringList everyPictureFile();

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

} // namespace slipforge::jobrun
