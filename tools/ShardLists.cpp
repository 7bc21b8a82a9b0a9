/*
 * Splits a job list into one file per shard and reads such a file back, checking it line by line.
 * A split takes the folder's lock, clears what stopped splits left, streams the jobs through
 * ShardFiles into a hidden folder, shows the caller the digest and then renames the files into
 * place. The lock has to come first, since the clean-up would otherwise delete the folder of a
 * split still running. Failures found here go through refuse, which throws UsageError; unwinding
 * then removes the hidden folder and lets go of the lock.
 */
#include "ShardLists.h"

#include "CallFiles.h"
#include "RegularFiles.h"
#include "RenderOptions.h"
#include "jobrun/ProcessInterruptionsHeld.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

const QByteArray Signature = QByteArrayLiteral("slipforge shard list");
const QString SplittingPrefix = QStringLiteral(".slipforge-split-");
// Has a dot where the prefix above has a dash, so the clean-up's pattern does not match the lock
// file.
const QString LockName = QStringLiteral(".slipforge-split.lock");
// Jobs are gathered shard by shard in memory up to this many bytes, then
// added to their files: a list of any length costs this much.
constexpr qint64 BufferBytes = qint64{16} * 1024 * 1024;
// The width counts are padded to, and also the most digits wholeNumber accepts, so that a number
// it parses fits a qint64.
constexpr int CountDigits = 12;
// Even with two twelve-digit shard numbers the first line takes 138 bytes. The limit keeps a
// foreign file without line breaks from being read whole.
constexpr qint64 MaxHeaderBytes = 256;

[[noreturn]] void refuse(const QString& message) { throw UsageError(message.toStdString()); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// 42 becomes 000000000042.
QByteArray padded(qint64 number) { return QByteArray::number(number).rightJustified(CountDigits, '0'); }

// The first line, the same length however many jobs are known yet, so that
// it can be written first and filled in last.
QByteArray header(const Shard& shard, const ListDigest& list, qint64 shardJobs) {
    // Before the digest is known, 64 zeros hold its place. A placeholder of another length would
    // make the final first line run into the jobs or leave a remainder.
    const QByteArray sha256 = list.sha256.isEmpty() ? QByteArray(64, '0') : list.sha256.toLatin1();
    return Signature + '\t' + QByteArray::number(shard.index) + '/' + QByteArray::number(shard.count) + '\t' +
           padded(list.jobs) + '\t' + sha256 + '\t' + padded(shardJobs) + '\n';
}

// A negative offset writes where the descriptor stands, or at the end with O_APPEND; any other
// offset is a place in the file. The loop goes on after a short write.
void writeAll(int fd, const QByteArray& bytes, qint64 offset, const QString& path) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written))
                                     : ::pwrite(fd, bytes.constData() + written, std::size_t(bytes.size() - written),
                                                offset + written);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        if (n <= 0)
            refuse(QStringLiteral("cannot write the shard list \"%1\": %2")
                       .arg(path, systemReason(n < 0 ? errno : ENOSPC)));
        written += n;
    }
}

// One split at a time into a folder: the lock is held until the lists are in
// place, and anything hidden by a split that was stopped is removed first.
class SplitLock {
public:
    // Does not wait: a second split is refused at once. The lock belongs to the open descriptor,
    // so the system drops it when the process dies and no stale lock has to be cleared.
    explicit SplitLock(const QString& folder) {
        const QString path = QDir(folder).filePath(LockName);
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd_ < 0) refuse(QStringLiteral("cannot lock \"%1\": %2").arg(path, systemReason(errno)));
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Kept because close may change errno.
            const int error = errno;
            ::close(fd_);
            if (error == EWOULDBLOCK)
                refuse(QStringLiteral("another call is writing the shard lists in \"%1\"; wait for it to end")
                           .arg(folder));
            refuse(QStringLiteral("cannot lock \"%1\": %2").arg(path, systemReason(error)));
        }
    }
    // Closing lets go of the lock. The file stays: if it were deleted, two calls could each lock a
    // different file of the same name.
    ~SplitLock() { ::close(fd_); }
    SplitLock(const SplitLock&) = delete;
    SplitLock& operator=(const SplitLock&) = delete;

private:
    int fd_ = -1;
};

// Call this with the lock held. The names begin with a dot, so they are listed only with
// QDir::Hidden; symbolic links are left alone.
void removeStoppedSplits(const QDir& folder) {
    for (const QString& name :
         folder.entryList({SplittingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        QDir(folder.filePath(name)).removeRecursively();
}

// The shard lists being written, in a hidden folder of their own.
class ShardFiles {
public:
    // The hidden folder lies inside the target folder, so the later renames stay on one file
    // system and need no copying. mkdtemp writes the name it chose into the pattern.
    ShardFiles(const QString& folder, qint64 shards) : folder_(folder), shards_(shards) {
        QByteArray pattern = QFile::encodeName(QDir(folder).filePath(SplittingPrefix + QStringLiteral("XXXXXX")));
        if (::mkdtemp(pattern.data()) == nullptr)
            refuse(QStringLiteral("cannot write the shard lists into \"%1\": %2").arg(folder, systemReason(errno)));
        hidden_ = QFile::decodeName(pattern);
        buffers_.resize(std::size_t(shards));
        created_.resize(std::size_t(shards), false);
        jobs_.resize(std::size_t(shards), 0);
    }
    // After a finished split this removes an empty folder; after an exception it removes the
    // partial lists too.
    ~ShardFiles() {
        if (!hidden_.isEmpty()) QDir(hidden_).removeRecursively();
    }
    ShardFiles(const ShardFiles&) = delete;
    ShardFiles& operator=(const ShardFiles&) = delete;

    // Deals the jobs out in turn: with 4 shards, position 10 goes to shard 2. Jobs that arrive in
    // order stay in order within each file. The rule must agree with Shard::holds, by which
    // readShardList checks each position.
    void add(qint64 position, const QString& path) {
        const qint64 shard = position % shards_;
        QByteArray& buffer = buffers_[std::size_t(shard)];
        const qint64 before = buffer.size();
        buffer += QByteArray::number(position) + '\t' + QFile::encodeName(path) + '\n';
        // Counts the bytes of all shards together, so the limit does not grow with the number of
        // shards.
        buffered_ += buffer.size() - before;
        ++jobs_[std::size_t(shard)];
        if (buffered_ > BufferBytes) flush();
    }

    // Every file complete and on disk, its first line filled in, then all
    // renamed into place at once.
    void finish(const ListDigest& list) {
        // Writes out the remaining jobs and also creates the files of shards that got none, so
        // that each shard has a list.
        flush();
        for (qint64 shard = 0; shard < shards_; ++shard) {
            const QString path = hiddenPath(shard);
            // Opened without O_APPEND: on Linux, pwrite to a descriptor in append mode ignores its
            // offset, and the first line would land at the end.
            const int fd = open(shard, O_WRONLY);
            writeAll(fd, header({shard, shards_}, list, jobs_[std::size_t(shard)]), 0, path);
            const bool synced = ::fsync(fd) == 0;
            // Taken before close, which may replace the reason fsync failed. The file is closed in
            // either case.
            const int error = errno;
            if (::close(fd) != 0 || !synced)
                refuse(QStringLiteral("cannot write the shard list \"%1\": %2")
                           .arg(path, systemReason(synced ? errno : error)));
        }
        // Taken after the slow syncs and kept to the end of the function: a stop between two
        // renames would leave new lists beside those of an earlier split.
        const jobrun::InterruptionsHeld held;
        for (qint64 shard = 0; shard < shards_; ++shard) {
            const QString target = shardListPath(folder_, shard);
            // Replaces a list of the same name from an earlier split.
            if (::rename(QFile::encodeName(hiddenPath(shard)).constData(), QFile::encodeName(target).constData()) != 0)
                refuse(
                    QStringLiteral("cannot put the shard list \"%1\" in place: %2").arg(target, systemReason(errno)));
        }
    }

private:
    QString hiddenPath(qint64 shard) const {
        return QDir(hidden_).filePath(QFileInfo(shardListPath(folder_, shard)).fileName());
    }

    // Opens a shard's file, made with its placeholder first line the first time.
    int open(qint64 shard, int flags) {
        const QString path = hiddenPath(shard);
        const bool create = !created_[std::size_t(shard)];
        // O_EXCL goes with the first opening only; later ones must find the file already there.
        const int fd =
            ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0), 0644);
        if (fd < 0) refuse(QStringLiteral("cannot write the shard list \"%1\": %2").arg(path, systemReason(errno)));
        if (create) {
            created_[std::size_t(shard)] = true;
            writeAll(fd, header({shard, shards_}, {}, 0), -1, path);
        }
        return fd;
    }

    // Opens one file at a time, so the number of shards is not bounded by the limit on open
    // descriptors.
    void flush() {
        for (qint64 shard = 0; shard < shards_; ++shard) {
            QByteArray& buffer = buffers_[std::size_t(shard)];
            // An empty buffer is passed over only once its file exists.
            if (buffer.isEmpty() && created_[std::size_t(shard)]) continue;
            const int fd = open(shard, O_WRONLY | O_APPEND);
            writeAll(fd, buffer, -1, hiddenPath(shard));
            if (::close(fd) != 0)
                refuse(QStringLiteral("cannot write the shard list \"%1\": %2")
                           .arg(hiddenPath(shard), systemReason(errno)));
            // Gives the buffer's memory back instead of keeping its capacity.
            buffer = QByteArray();
        }
        buffered_ = 0;
    }

    QString folder_;
    qint64 shards_;
    QString hidden_;
    std::vector<QByteArray> buffers_;
    std::vector<bool> created_;
    std::vector<qint64> jobs_;
    qint64 buffered_ = 0;
};

// Lines count from 1, the first line included.
[[noreturn]] void damaged(const QString& path, qint64 line, const QString& what) {
    refuse(QStringLiteral("the shard list \"%1\" is damaged (line %2: %3); write the run's shard lists again with "
                          "--split-list")
               .arg(path, QString::number(line), what));
}

// Gives -1 for anything but 1 to 12 plain digits. The digits are checked first because toLongLong
// would also take signs and blanks: "007" gives 7, "+7" gives -1.
qint64 wholeNumber(const QByteArray& text) {
    bool ok = !text.isEmpty() && text.size() <= CountDigits &&
              std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return ok ? text.toLongLong() : -1;
}

// The first line's shard, list and number of jobs.
ShardList readHeader(QFile& file, const QString& path, qint64& shardJobs) {
    const QByteArray line = file.readLine(MaxHeaderBytes);
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if (fields.size() != 5 || fields[0] != Signature || !line.endsWith('\n'))
        refuse(QStringLiteral("\"%1\" is no shard list; give a file that --split-list wrote").arg(path));
    ShardList shardList;
    const qsizetype slash = fields[1].indexOf('/');
    shardList.shard = {wholeNumber(fields[1].left(slash)), wholeNumber(fields[1].mid(slash + 1))};
    shardList.list = {QString::fromLatin1(fields[3]), wholeNumber(fields[2])};
    shardJobs = wholeNumber(fields[4]);
    const bool hex = fields[3].size() == 64 && std::all_of(fields[3].begin(), fields[3].end(),
                                                           [](char c) { return std::isxdigit(c) && !std::isupper(c); });
    // Indexes run from 0, so 3/4 is valid and 4/4 is not. A shard may have no jobs, as shard 3 of
    // a list of 3 jobs in 4 shards, but the whole list must have at least one.
    const Shard& shard = shardList.shard;
    if (slash < 0 || shard.count < 1 || shard.index < 0 || shard.index >= shard.count || !hex ||
        shardList.list.jobs < 1 || shardJobs < 0 || shardJobs > shardList.list.jobs)
        damaged(path, 1, QStringLiteral("the first line does not name a shard and its list"));
    return shardList;
}

} // namespace

// writeShardLists recognises these names by "shard-" and ".list"; change both places together.
QString shardListPath(const QString& folder, qint64 index) {
    return QDir(folder).filePath(QStringLiteral("shard-%1.list").arg(index));
}

ListDigest writeShardLists(JobListFile& list, qint64 shards, const QString& folder,
                           const std::function<void(const ListDigest&)>& beforePlacing) {
    if (!QDir().mkpath(folder)) refuse(QStringLiteral("cannot make the folder \"%1\" for the shard lists").arg(folder));
    const SplitLock lock(folder);
    removeStoppedSplits(QDir(folder));
    // A job or the list itself named like a shard list of this folder would be
    // replaced by one.
    const QString resolvedFolder = folderResolvedPath(QDir(folder).filePath(QStringLiteral("x")));
    // Compares the name first, so that the path is resolved only for the few jobs that could
    // clash. Both sides go through folderResolvedPath, so one folder written in two ways still
    // compares equal.
    const auto refuseShardListName = [&](const QString& path, const QString& what) {
        const QString name = QFileInfo(path).fileName();
        if (!name.startsWith(QLatin1String("shard-")) || !name.endsWith(QLatin1String(".list"))) return;
        if (QFileInfo(folderResolvedPath(path)).path() == QFileInfo(resolvedFolder).path())
            refuse(QStringLiteral("%1 \"%2\" lies where a shard list will be written; give another folder to "
                                  "--split-list")
                       .arg(what, path));
    };
    refuseShardListName(list.name(), QStringLiteral("the job list"));
    // Declared after the lock and so destroyed before it: the hidden folder is gone by the time
    // another split can start.
    ShardFiles files(folder, shards);
    ListDigest digest = list.read([&](qint64 position, const QString& path) {
        refuseShardListName(path, QStringLiteral("the job file"));
        files.add(position, path);
    });
    // If this throws, no list has been renamed yet and earlier lists in the folder stay as they
    // were.
    beforePlacing(digest);
    files.finish(digest);
    return digest;
}

ShardList readShardList(const QString& path) {
    QFile file;
    openRegularForReading(file, path, QStringLiteral("shard list"));
    qint64 shardJobs = 0;
    ShardList shardList = readHeader(file, path, shardJobs);
    shardList.jobs.reserve(std::size_t(shardJobs));
    // Room for a position, a tab, the longest path and the line's end, and one
    // byte more, to tell an overlong line.
    QByteArray buffer(MaxListLine + CountDigits + 4, Qt::Uninitialized);
    for (qint64 number = 2;; ++number) {
        // readLine keeps the last byte of the buffer for a terminating zero. A line that does not
        // fit comes back without its '\n' and is refused below.
        const qint64 length = file.readLine(buffer.data(), buffer.size());
        if (length == 0 || (length < 0 && file.atEnd())) break;
        if (length < 0) refuse(QStringLiteral("cannot read the shard list \"%1\": %2").arg(path, file.errorString()));
        const QByteArray line(buffer.constData(), length);
        const qsizetype tab = line.indexOf('\t');
        const qint64 position = tab < 0 ? -1 : wholeNumber(line.left(tab));
        // Splits at the first tab only, so a path may contain tabs itself: "10<TAB>in/a.job" gives
        // position 10 and job "in/a.job".
        const QByteArray job = line.mid(tab + 1).chopped(line.endsWith('\n') ? 1 : 0);
        if (!line.endsWith('\n') || position < 0 || job.isEmpty() || job.size() > MaxListLine || job.contains('\0'))
            damaged(path, number, QStringLiteral("no position and job path"));
        // Starts at -1 so that position 0 passes. Positions must rise strictly, which also refuses
        // a job listed twice.
        const qint64 previous = shardList.jobs.empty() ? -1 : shardList.jobs.back().position;
        if (position <= previous || position >= shardList.list.jobs || !shardList.shard.holds(position))
            damaged(path, number, QStringLiteral("position %1 is not one of this shard's, in order").arg(position));
        if (qint64(shardList.jobs.size()) == shardJobs)
            damaged(path, number, QStringLiteral("more jobs than the first line says"));
        shardList.jobs.push_back({position, QFile::decodeName(job)});
    }
    if (qint64(shardList.jobs.size()) != shardJobs)
        damaged(path, qint64(shardList.jobs.size()) + 2,
                QStringLiteral("cut short: %1 of %2 jobs").arg(shardList.jobs.size()).arg(shardJobs));
    return shardList;
}

} // namespace slipforge::tools
