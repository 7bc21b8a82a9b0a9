/*
 * Keeps one shard's report open for a run and turns the records already in it into failure counts
 * by job position. The constructor opens and, unless read-only, locks the report, replays its
 * lines through the same checks and bookkeeping, and ends a torn last line before anything is
 * appended. New records then update the same counts as they are written, so a count covers earlier
 * runs and this one alike. Before the jobs run, those counts let jobs that failed too often be
 * dropped from the job and output lists together.
 */
#include "ReportFile.h"

#include "OutputPlan.h"
#include "RegularFiles.h"
#include "RenderOptions.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

[[noreturn]] void refuse(const QString& message) { throw UsageError(message.toStdString()); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

ReportWriter::ReportWriter(const QString& path, const Shard& shard, const std::vector<ListedJob>& jobs,
                           ReportAccess access)
    : path_(path), shard_(shard), access_(access) {
    // A report that does not exist leaves the file unopened and the failure map empty, so a dry
    // run sees each job as never failed.
    if (access == ReportAccess::ReadOnly) {
        if (!QFileInfo::exists(path)) return;
        openRegularForReading(file_, path, QStringLiteral("report"));
        readEarlierRuns(jobs);
        return;
    }
    openRegularForAppending(file_, path, QStringLiteral("report"));
    // The lock is taken before the earlier records are read, so no other run that locks the report
    // can add failures between the reading and the first append.
    if (::flock(file_.handle(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            refuse(QStringLiteral("the report \"%1\" is being written by another run of this shard; "
                                  "wait for it to end or stop it")
                       .arg(path));
        refuse(QStringLiteral("cannot lock the report \"%1\": %2").arg(path, systemReason(errno)));
    }
    readEarlierRuns(jobs);
    endLastLine();
}

void ReportWriter::readEarlierRuns(const std::vector<ListedJob>& jobs) {
    // The file is open for writing only: it is read through a descriptor of its own.
    const int fd = ::dup(file_.handle());
    // The duplicate shares the open file, and with it the lock: closing it when `in` goes out of
    // scope leaves the lock held by `file_`.
    QFile in;
    if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        refuse(QStringLiteral("cannot read the report \"%1\": %2").arg(path_, systemReason(errno)));
    }
    qint64 unreadable = 0;
    try {
        forEachReportLine(in, path_, -1, [&](qint64 number, const QByteArray& line, bool) {
            // Only a failure's message needs the whole record read.
            const std::optional<RecordKey> key = scanRecordKey(line);
            // A given-up record takes this short way too, without its message, because
            // takeEarlier() uses the message of failed records only.
            if (key && key->status != JobStatus::Failed) {
                JobRecord record;
                record.position = key->position;
                record.job = QString::fromUtf8(key->job);
                record.status = key->status;
                return takeEarlier(record, jobs, number);
            }
            // A refusal from takeEarlier() is a UsageError, not a ReportError, so a record of a
            // foreign job still stops the run while a line that does not parse is only counted.
            try {
                takeEarlier(parseRecordLine(line, path_), jobs, number);
            } catch (const ReportError&) {
                // The part of a record that a killed run left, most often; the
                // job's other records still tell its state.
                ++unreadable;
            }
        });
    } catch (const ReportError& error) {
        refuse(QString::fromStdString(error.what()));
    }
    if (unreadable)
        std::fprintf(stderr,
                     "slipforge-render: note: %lld lines of the report \"%s\" are no records (left by runs "
                     "stopped while writing them) and are passed over\n",
                     static_cast<long long>(unreadable), QFile::encodeName(path_).constData());
}

void ReportWriter::takeEarlier(const JobRecord& record, const std::vector<ListedJob>& jobs, qint64 line) {
    const QString where = QStringLiteral("line %1 of the report \"%2\"").arg(QString::number(line), path_);
    const QString advice = QStringLiteral("give each shard of each list a report file of its own");
    if (!shard_.holds(record.position))
        refuse(QStringLiteral("%1 is about position %2, which is not in the shard %3/%4 of this call; %5")
                   .arg(where, QString::number(record.position), QString::number(shard_.index),
                        QString::number(shard_.count), advice));
    // `jobs` holds this call's jobs alone, so a position is no index into it and has to be
    // searched for, which needs ascending positions. With jobs at positions 1, 5 and 9, a record
    // for 5 is found at index 1 and one for 13 reaches the end and is refused.
    const auto job =
        std::lower_bound(jobs.begin(), jobs.end(), record.position,
                         [](const ListedJob& listed, qint64 position) { return listed.position < position; });
    if (job == jobs.end() || job->position != record.position)
        refuse(QStringLiteral("%1 is about position %2, beyond the jobs of this call; %3")
                   .arg(where, QString::number(record.position), advice));
    if (job->path != record.job)
        refuse(QStringLiteral("%1 is about \"%2\", but the job at position %3 is \"%4\"; %5")
                   .arg(where, record.job, QString::number(record.position), job->path, advice));
    const bool failure = record.status == JobStatus::Failed || record.status == JobStatus::GivenUp;
    const auto known = failures_.find(record.position);
    // A success clears `latest` but keeps the count: failed, failed, done leaves 2 and false, and
    // one more failure makes it 3 and true. A job without failures gets no entry.
    if (!failure) {
        if (known != failures_.end()) known->second.latest = false;
        return;
    }
    Failures& failures = known != failures_.end() ? known->second : failures_[record.position];
    failures.latest = true;
    // A given-up record is no attempt of its own, so it leaves the count and the last message as
    // they were.
    if (record.status == JobStatus::Failed) {
        ++failures.count;
        failures.message = record.message;
    }
}

void ReportWriter::endLastLine() {
    struct stat status {};
    // An empty report keeps this initial value, so no blank line is put at its start.
    char last = '\n';
    if (::fstat(file_.handle(), &status) != 0 ||
        (status.st_size > 0 && ::pread(file_.handle(), &last, 1, status.st_size - 1) != 1))
        refuse(QStringLiteral("cannot read the report \"%1\": %2").arg(path_, systemReason(errno)));
    if (last != '\n' && file_.write("\n", 1) != 1)
        refuse(QStringLiteral("cannot write the report \"%1\": %2").arg(path_, file_.errorString()));
}

void ReportWriter::write(JobRecord record) {
    if (!error_.isEmpty() || access_ == ReportAccess::ReadOnly) return;
    record.shard = shard_;
    if (record.status == JobStatus::Failed) {
        Failures& failures = failures_[record.position];
        failures.latest = true;
        failures.message = record.message;
        record.attempts = ++failures.count;
    } else if (const auto known = failures_.find(record.position); known != failures_.end()) {
        // Looked up without inserting, so that successful jobs do not grow the map.
        known->second.latest = record.status == JobStatus::GivenUp;
    }
    const QByteArray line = recordLine(record) + '\n';
    // A short write counts as a failure too. Once `error_` is set write() returns early, so no
    // later record is glued to the torn line.
    if (file_.write(line) != line.size())
        error_ = QStringLiteral("cannot write the report \"%1\": %2").arg(path_, file_.errorString());
}

bool ReportWriter::finish() {
    file_.close();
    // Checked after closing, so that an error met by the close itself is reported; the message of
    // an earlier failed write is kept.
    if (error_.isEmpty() && file_.error() != QFileDevice::NoError)
        error_ = QStringLiteral("cannot write the report \"%1\": %2").arg(path_, file_.errorString());
    return error_.isEmpty();
}

const ReportWriter::Failures* ReportWriter::failures(qint64 position) const {
    const auto known = failures_.find(position);
    // The pointer stays valid while further records are written: entries are never erased, and an
    // unordered_map keeps its elements in place when it grows.
    return known == failures_.end() ? nullptr : &known->second;
}

std::vector<JobRecord> giveUpJobs(ReportWriter& report, int maxAttempts, std::vector<ListedJob>& jobs,
                                  std::vector<JobOutput>& outputs) {
    std::vector<JobRecord> givenUp;
    if (maxAttempts <= 0) return givenUp;
    // Both lists are compacted in place by the same index, so `outputs` must be as long as `jobs`.
    // Of three jobs with the second given up, the third moves to index 1 and both lists shrink to
    // 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const ReportWriter::Failures* failures = report.failures(jobs[i].position);
        // With a limit of 3, a job with three failures and then a success is kept, since its
        // latest record is no failure.
        if (failures && failures->latest && failures->count >= maxAttempts) {
            JobRecord record;
            record.position = jobs[i].position;
            record.job = jobs[i].path;
            record.status = JobStatus::GivenUp;
            record.attempts = failures->count;
            record.message = failures->message;
            // write() works on a copy, so the shard it fills in is not in the record returned. For
            // a read-only report it does nothing, yet the job is still taken out and returned.
            report.write(record);
            givenUp.push_back(std::move(record));
            continue;
        }
        if (kept != i) {
            jobs[kept] = std::move(jobs[i]);
            outputs[kept] = std::move(outputs[i]);
        }
        ++kept;
    }
    jobs.resize(kept);
    outputs.resize(kept);
    return givenUp;
}

} // namespace slipforge::tools
