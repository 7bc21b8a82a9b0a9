#pragma once

#include "TemporaryFiles.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <string>

namespace slipforge::docframe {

// A write-only device over one file descriptor that checks every write: a
// short write is retried, a failed one is remembered with the system's reason
// and fails every later write, so a writer that ignores return values (the PDF
// and PNG writers do) still cannot make a damaged file look complete.
class CheckedFileDevice : public QIODevice {
public:
    // Takes ownership of `fd`, open for writing; `path` is what messages name.
    CheckedFileDevice(int fd, QString path);
    ~CheckedFileDevice() override;

    // Flushes the file to disk and closes it. Throws EngineError naming the
    // file and the first failure ("No space left on device").
    void finish(const QString& kind);
    // Throws that same error if a write has already failed.
    void throwIfFailed(const QString& kind) const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    int fd_;
    QString path_;
    int error_ = 0;
};

// One output file written under a temporary name in its own folder and renamed
// to its final name by commit() only when every byte has been written. Without
// commit() the temporary file is removed; an interrupted run removes it too.
class OutputFile {
public:
    // `kind` names the file in messages ("PDF", "JSON"). Throws EngineError
    // when the temporary file cannot be created.
    OutputFile(const QString& path, QString kind);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    QIODevice& device();
    // Throws EngineError naming the file and the system's reason if a write
    // has failed, so a writer's own complaint can give way to the real cause.
    void throwIfWriteFailed() const;
    // Throws EngineError naming the final file and the system's reason.
    void commit();

private:
    QString path_;
    QString kind_;
    std::string temporary_;
    std::unique_ptr<TemporaryPath> registration_;
    std::unique_ptr<CheckedFileDevice> device_;
    bool committed_ = false;
};

// "Cannot write the <kind> file "<path>": <reason>."
std::string cannotWrite(const QString& kind, const QString& path, const QString& reason);

// The mode a newly created file gets (0666 less the umask), for files that are
// created with a stricter one first.
unsigned newFileMode();

} // namespace slipforge::docframe
