/*
 * Reads a list of job paths, one a line, from a file or standard input, and hands each to a
 * callback with its position. forEachListedJob() does the parsing both for readJobList(), which
 * keeps one shard's jobs, and for JobListFile, which can go through the list more than once.
 * JobListFile remembers the digest of its first reading and refuses a later one that differs.
 * Standard input cannot be rewound, so the first reading copies it to a temporary file that later
 * ones use.
 */
#include "JobList.h"

#include "RegularFiles.h"
#include "RenderOptions.h"
#include "jobrun/Sha256.h"

#include <cstdio>

namespace slipforge::tools {

namespace {

constexpr qint64 MaxShards = 1000000;

[[noreturn]] void listError(const QString& message) { throw UsageError(message.toStdString()); }

bool isBlank(const QByteArray& line) {
    // Without the cast, bytes above 127, as in UTF-8 names, could be negative and pass for blanks.
    for (const char c : line)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

} // namespace

Shard parseShard(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    bool indexOk = false;
    bool countOk = false;
    const qint64 index = slash < 0 ? -1 : text.left(slash).toLongLong(&indexOk);
    const qint64 count = slash < 0 ? -1 : text.mid(slash + 1).toLongLong(&countOk);
    // Without a slash both flags are still false, so that case fails here too. "0/4" to "3/4"
    // pass; "4/4" does not.
    if (!indexOk || !countOk || count < 1 || count > MaxShards || index < 0 || index >= count)
        listError(QStringLiteral("--shard takes I/N, the shard I of N shards with 0 <= I < N <= %1, not \"%2\"")
                      .arg(QString::number(MaxShards), text));
    return {index, count};
}

QString openJobList(QFile& list, const QString& file) {
    if (file == QLatin1String("-")) {
        if (!list.open(stdin, QIODevice::ReadOnly))
            listError(QStringLiteral("cannot read the job list from standard input: %1").arg(list.errorString()));
        return QStringLiteral("(standard input)");
    }
    openRegularForReading(list, file, QStringLiteral("job list"));
    return file;
}

ListDigest forEachListedJob(QIODevice& list, const QString& name,
                            const std::function<void(qint64 position, const QString& path)>& visit) {
    qint64 position = 0;
    jobrun::Sha256 digest;
    // Room for one byte more than a line may hold, and its end: tells an
    // overlong line from a full one.
    QByteArray buffer(MaxListLine + 3, Qt::Uninitialized);
    for (qint64 number = 1;; ++number) {
        // readLine() keeps the last byte of the buffer for a NUL, so at most MaxListLine + 2 bytes
        // arrive: a full line with "\r\n" still fits.
        const qint64 length = list.readLine(buffer.data(), buffer.size());
        if (length == 0 || (length < 0 && list.atEnd())) break;
        if (length < 0) listError(QStringLiteral("cannot read the job list \"%1\": %2").arg(name, list.errorString()));
        // Taken before anything is cut off or skipped, so a change in blank lines or line ends
        // changes the digest too.
        digest.addData(QByteArrayView(buffer.constData(), length));
        QByteArray line(buffer.constData(), length);
        // The "\n" has to go first, or the "\r" of "a.job\r\n" would not be at the end.
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.size() > MaxListLine)
            listError(QStringLiteral("line %1 of the job list \"%2\" is longer than %3 bytes; "
                                     "a list holds one job path per line")
                          .arg(QString::number(number), name, QString::number(MaxListLine)));
        if (line.contains('\0'))
            listError(QStringLiteral("line %1 of the job list \"%2\" holds a NUL byte; is it a list of paths?")
                          .arg(QString::number(number), name));
        if (isBlank(line)) continue;
        visit(position++, QFile::decodeName(line));
    }
    if (position == 0) listError(QStringLiteral("the job list \"%1\" names no job").arg(name));
    return {QString::fromLatin1(digest.result().toHex()), position};
}

std::vector<ListedJob> readJobList(const QString& file, const Shard& shard) {
    QFile list;
    const QString name = openJobList(list, file);
    std::vector<ListedJob> jobs;
    forEachListedJob(list, name, [&](qint64 position, const QString& path) {
        // A shard may end up with no job at all; only a list without any job is an error.
        if (shard.holds(position)) jobs.push_back({position, path});
    });
    return jobs;
}

// The initializer of `name_` opens `file_`, so `file_` has to be declared before it in the class.
JobListFile::JobListFile(const QString& file) : name_(openJobList(file_, file)) {
    if (file != QLatin1String("-")) return;
    spool_ = std::make_unique<QTemporaryFile>(); // in TMPDIR
    if (!spool_->open())
        listError(QStringLiteral("cannot keep a copy of the job list read from standard input: %1")
                      .arg(spool_->errorString()));
    // Nameless from now on: a call killed by a signal leaves no copy behind.
    QFile::remove(spool_->fileName());
}

ListDigest JobListFile::read(const std::function<void(qint64 position, const QString& path)>& visit) {
    ListDigest digest;
    // An empty `firstSha256_` marks the first reading.
    if (spool_ && firstSha256_.isEmpty()) {
        // The first reading copies standard input as it goes.
        QByteArray chunk;
        digest = forEachListedJob(file_, name_, [&](qint64 position, const QString& path) {
            // The copy holds the job paths only, without blank lines, so a later reading gives
            // each job the same position.
            chunk = QFile::encodeName(path) + '\n';
            if (spool_->write(chunk) != chunk.size())
                listError(QStringLiteral("cannot keep a copy of the job list read from standard input: %1")
                              .arg(spool_->errorString()));
            visit(position, path);
        });
        // Brings out a write error, such as a full disk, in this reading instead of leaving a
        // short copy for the next.
        if (!spool_->flush())
            listError(QStringLiteral("cannot keep a copy of the job list read from standard input: %1")
                          .arg(spool_->errorString()));
    } else {
        QIODevice& source = spool_ ? static_cast<QIODevice&>(*spool_) : static_cast<QIODevice&>(file_);
        if (!source.seek(0))
            listError(QStringLiteral("cannot read the job list \"%1\" again: %2").arg(name_, source.errorString()));
        const ListDigest again = forEachListedJob(source, name_, visit);
        if (spool_) return {firstSha256_, again.jobs}; // the copy has its own bytes
        digest = again;
    }
    if (firstSha256_.isEmpty())
        firstSha256_ = digest.sha256;
    else if (digest.sha256 != firstSha256_)
        listError(QStringLiteral("the job list \"%1\" changed while this call read it; run it again once the "
                                 "list is written")
                      .arg(name_));
    return digest;
}

} // namespace slipforge::tools
