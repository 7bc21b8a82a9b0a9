#pragma once

#include "OutputHooks.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <string>
#include <unordered_set>

namespace slipforge::docframe {

// A write-only device over one file descriptor that checks every write: a
// short write is retried, a failed one is remembered with the system's reason
// and fails every later write, so a writer that ignores return values still
// cannot make a damaged file look complete.
class CheckedFileDevice : public QIODevice {
public:
    // Takes ownership of `fd`, open for writing; `path` is what messages name.
    CheckedFileDevice(int fd, QString path);
    ~CheckedFileDevice() override;

    // Whether finish() waits until the bytes are on the disk itself.
    enum class Durability { OnDisk, InCache };

    // Flushes the file (to disk unless told otherwise) and closes it. Throws
    // EngineError naming the file and the first failure ("No space left on
    // device").
    void finish(const QString& kind, Durability durability = Durability::OnDisk);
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
//
// The folder is opened once and every name is taken relative to it. The
// temporary file ".<name>.XXXXXX" is locked (flock) for as long as it is being
// written, so that removeAbandonedTemporaries() of another process never takes
// it for one a killed process left. commit() renames it into place only when
// the temporary name still is this very file (a regular file, the same device
// and inode as the open descriptor), never a link planted under that name.
class OutputFile {
public:
    // `kind` names the file in messages ("PDF", "JSON"). A file whose loss
    // in a power failure costs nothing but work done again may leave its bytes
    // in the cache (CheckedFileDevice::Durability::InCache); outputs wait for
    // the disk. Throws EngineError when the temporary file cannot be created.
    OutputFile(const QString& path, QString kind,
               CheckedFileDevice::Durability durability = CheckedFileDevice::Durability::OnDisk);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    QIODevice& device();
    // Throws EngineError naming the file and the system's reason if a write
    // has failed, so a writer's own complaint can give way to the real cause.
    void throwIfWriteFailed() const;
    // Throws EngineError naming the final file and the system's reason,
    // saying that the temporary file was replaced, or that the final name is
    // taken by something other than a regular file or a link (a FIFO, a
    // device), which is left as it is.
    void commit();

private:
    void create();
    void release() noexcept;

    QString path_;
    QString kind_;
    CheckedFileDevice::Durability durability_;
    int folder_ = -1;       // the output's folder
    std::string name_;      // the final name in it
    std::string temporary_; // the temporary name in it
    int lock_ = -1;         // the temporary file, locked until it is in place or removed
    std::unique_ptr<TemporaryPath> registration_;
    std::unique_ptr<CheckedFileDevice> device_;
    bool committed_ = false;
};

// Removes from `folder` the temporary files that OutputFile left for any of
// `finalNames` in a process that was killed: only names ".<final name>.XXXXXX"
// of a regular file that no process holds locked, that is, that nobody is
// writing. Anything it cannot open, lock or remove stays. Returns how many it
// removed.
int removeAbandonedTemporaries(const QString& folder, const std::unordered_set<std::string>& finalNames);

// "Cannot write the <kind> file "<path>": <reason>."
std::string cannotWrite(const QString& kind, const QString& path, const QString& reason);

// The mode a newly created file gets (0666 less the umask), for files that are
// created with a stricter one first.
unsigned newFileMode();

} // namespace slipforge::docframe
