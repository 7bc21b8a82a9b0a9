#include "ReportMerge.h"

#include "JobList.h"
#include "RegularFiles.h"
#include "RenderOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>
#include <vector>

namespace slipforge::tools {

namespace {

using PathHash = std::size_t;

PathHash pathHash(const QString& path) { return qHash(path, 0); }
// A job's path as the list holds it and as a report line spells it, UTF-8:
// the millions of records need no conversion.
PathHash jobHash(QByteArrayView utf8) { return qHash(utf8, 0); }

// In place of a line number: a job in no report, one whose latest record is
// taken, and one whose latest record the second pass refused.
constexpr qint64 NoLine = -1;
constexpr qint64 Taken = -2;
constexpr qint64 Refused = -3;

class Merge {
public:
    Merge(QIODevice* merged, const MergeSettings& settings) : merged_(merged), settings_(settings) {
        result_.shardCount = settings.shards;
    }

    void readList(const QString& listFile) {
        QFile list;
        listName_ = openJobList(list, listFile);
        listFile_ = listFile;
        result_.list = forEachListedJob(list, listName_,
                                        [&](qint64, const QString& path) { jobs_.push_back(jobHash(path.toUtf8())); });
        latest_.assign(jobs_.size(), NoLine);
        result_.jobs = qint64(jobs_.size());
    }

    // First pass: where each job's latest record is. A line is named by the
    // report's first number plus its line number, so that the numbers of one
    // report stay below those of the next.
    void findLatest(const QStringList& reports) {
        qint64 first = 0;
        for (const QString& report : reports) {
            Report read{report, first, 0, 0, false};
            QFile in;
            if (open(in, report)) {
                read.opened = true;
                read.bytes = readLines(in, read, Pass::First, [&](const Line& line) {
                    read.lastLine = line.number;
                    if (const std::optional<Key> key = keyOf(line)) takeKey(*key, line);
                });
            }
            reports_.push_back(read);
            first += read.lastLine + 1;
        }
    }

    // Second pass: the latest record of each job, with the failures before
    // it. A line superseded by a later one of its job is only looked at for
    // that, and for whether it is a failure. The lines to parse are parsed a
    // batch at a time on every core, parsing being most of a merge's time,
    // and taken in their order.
    void takeLatest() {
        outputs_.reserve(jobs_.size());
        if (result_.shardCount > 0) result_.shards.assign(std::size_t(result_.shardCount), {});
        std::vector<Pending> batch;
        qint64 batchBytes = 0;
        for (const Report& report : reports_) {
            QFile in;
            if (!report.opened || !open(in, report.name)) continue;
            // As far as the first pass read: lines added since are for another look.
            readLines(in, report, Pass::Second, [&](const Line& line) {
                if (line.number > report.lastLine) return;
                const std::optional<RecordKey> key = scanRecordKey(line.text);
                if (key && !isLatestOrEarlierFailure(key->position, key->status, line)) return;
                batch.push_back({line.number, QByteArray(line.text.constData(), line.text.size()),
                                 key ? std::optional<qint64>(key->position) : std::nullopt, std::nullopt});
                batchBytes += line.text.size();
                if (batch.size() < MaxBatchLines && batchBytes < MaxBatchBytes) return;
                takeBatch(report, batch);
                batchBytes = 0;
            });
            takeBatch(report, batch);
            batchBytes = 0;
        }
    }

    MergeResult finish() {
        std::map<qint64, QString> toName; // list positions whose paths the problems need
        qint64 inNoReport = 0;
        // Jobs whose latest record the first pass took and the second could
        // not read alike: a report changed in between, or a line no writer makes.
        qint64 unreadable = 0;
        for (std::size_t position = 0; position < latest_.size(); ++position) {
            if (latest_[position] == Taken) continue;
            ++result_.missing;
            if (!result_.shards.empty()) ++result_.shards[position % result_.shards.size()].missing;
            if (latest_[position] == Refused) continue; // named when refused
            if (latest_[position] == NoLine ? ++inNoReport <= MaxMergeProblems && !settings_.status
                                            : ++unreadable <= MaxMergeProblems)
                toName[qint64(position)];
        }
        std::sort(outputs_.begin(), outputs_.end());
        std::vector<std::pair<qint64, qint64>> sharing;
        for (std::size_t i = 1; i < outputs_.size(); ++i)
            if (outputs_[i].first == outputs_[i - 1].first) {
                sharing.emplace_back(outputs_[i - 1].second, outputs_[i].second);
                toName[outputs_[i - 1].second];
                toName[outputs_[i].second];
            }
        nameJobs(toName);
        for (const auto& [position, path] : toName)
            if (latest_[std::size_t(position)] >= 0)
                problem(QStringLiteral("the latest record of job \"%1\" (position %2 of the list) reads otherwise "
                                       "the second time; run the merge again")
                            .arg(path, QString::number(position)));
            else if (latest_[std::size_t(position)] == NoLine)
                problem(QStringLiteral("job \"%1\" (position %2 of the list) is in no report; run its shard%3 again "
                                       "with --skip-done")
                            .arg(path, QString::number(position), shardOf(position)));
        if (!settings_.status && inNoReport > MaxMergeProblems) result_.problemCount += inNoReport - MaxMergeProblems;
        if (unreadable > MaxMergeProblems) result_.problemCount += unreadable - MaxMergeProblems;
        for (const auto& [first, second] : sharing)
            problem(QStringLiteral("the jobs \"%1\" and \"%2\" wrote the same output; give job files unique names")
                        .arg(toName[first], toName[second]));
        return std::move(result_);
    }

private:
    struct Report {
        QString name;
        qint64 first;    // the number of its line 0
        qint64 lastLine; // the number of its last record the first pass read
        qint64 bytes;    // read by the first pass; -1: up to a line that could not be read
        bool opened;
    };

    bool open(QFile& in, const QString& report) {
        // A shard that has not started yet has no report.
        if (settings_.status && !QFileInfo::exists(report)) return false;
        try {
            openRegularForReading(in, report, QStringLiteral("report"));
            return true;
        } catch (const UsageError& error) {
            problem(QString::fromStdString(error.what()));
            return false;
        }
    }

    // A line of a report, and its number among all the reports' lines.
    struct Line {
        const Report& report;
        qint64 number;
        const QByteArray& text; // valid while the line is read

        qint64 id() const { return report.first + number; }
        QString where() const { return QStringLiteral("%1, line %2").arg(report.name, QString::number(number)); }
    };

    // What the first pass needs of a record.
    struct Key {
        qint64 position;
        QByteArrayView job; // UTF-8
        std::optional<Shard> shard;
    };

    enum class Pass { First, Second };

    // Hands each line of the report to `take`, in the second pass as far as
    // the first one read. Returns the bytes read, -1 when a line could not be.
    qint64 readLines(QFile& in, const Report& report, Pass pass, const std::function<void(const Line&)>& take) {
        const bool first = pass == Pass::First;
        try {
            return forEachReportLine(in, report.name, first ? -1 : report.bytes,
                                     [&](qint64 number, const QByteArray& text, bool) {
                                         take({report, number, text});
                                     });
        } catch (const ReportError& error) {
            if (first) problem(QString::fromStdString(error.what()));
            return -1;
        }
    }

    // The key of a line; nothing, with a problem or a note, for a line that is no record.
    std::optional<Key> keyOf(const Line& line) {
        if (const std::optional<RecordKey> key = scanRecordKey(line.text))
            return Key{key->position, key->job, key->shard};
        try {
            const JobRecord record = parseRecordLine(line.text, line.where());
            parsedJob_ = record.job.toUtf8();
            return Key{record.position, parsedJob_, record.shard};
        } catch (const CutShortRecord&) {
            if (result_.cutShortLines++ == 0) result_.firstCutShort = line.where();
        } catch (const ReportError& error) {
            problem(QString::fromStdString(error.what()));
        }
        return std::nullopt;
    }

    void takeKey(const Key& key, const Line& line) {
        if (!isListed(key, line) || !inItsShard(key, line)) return;
        qint64& latest = latest_[std::size_t(key.position)];
        if (latest >= 0 && latest < line.report.first)
            return problem(
                QStringLiteral("%1: job \"%2\" (position %3) is in two reports, \"%4\" and this one; "
                               "each job belongs to the report of its shard")
                    .arg(line.where(), QString::fromUtf8(key.job), QString::number(key.position), reportOf(latest)));
        latest = line.id();
    }

    bool isListed(const Key& key, const Line& line) {
        if (key.position >= qint64(jobs_.size())) {
            problem(QStringLiteral("%1: position %2 is beyond the %3 jobs of the list \"%4\"")
                        .arg(line.where(), QString::number(key.position), QString::number(jobs_.size()), listName_));
            return false;
        }
        if (jobs_[std::size_t(key.position)] != jobHash(key.job)) {
            problem(QStringLiteral("%1: \"%2\" is not the job at position %3 of the list \"%4\"; "
                                   "was the report made from another list?")
                        .arg(line.where(), QString::fromUtf8(key.job), QString::number(key.position), listName_));
            return false;
        }
        return true;
    }

    // The shard count is --shards, or the first record's.
    bool inItsShard(const Key& key, const Line& line) {
        if (!key.shard) return true;
        if (result_.shardCount == 0) result_.shardCount = key.shard->count;
        const QString shard =
            QStringLiteral("%1/%2").arg(QString::number(key.shard->index), QString::number(key.shard->count));
        if (key.shard->count != result_.shardCount) {
            problem(QStringLiteral("%1: written by the shard %2, but the run has %3 shards; are reports of two runs "
                                   "mixed?")
                        .arg(line.where(), shard, QString::number(result_.shardCount)));
            return false;
        }
        if (!key.shard->holds(key.position)) {
            problem(QStringLiteral("%1: position %2 is not in the shard %3 that wrote it")
                        .arg(line.where(), QString::number(key.position), shard));
            return false;
        }
        return true;
    }

    // Whether the line is the job's latest record, or a failure before it in the same report.
    bool isLatestOrEarlierFailure(qint64 position, JobStatus status, const Line& line) const {
        if (position < 0 || position >= qint64(jobs_.size())) return false;
        const qint64 latest = latest_[std::size_t(position)];
        return latest == line.id() ||
               (status == JobStatus::Failed && latest > line.id() && latest >= line.report.first);
    }

    // A line of the second pass, read and to be parsed.
    struct Pending {
        qint64 number;
        QByteArray text;                 // a copy: the block it was read in is read over
        std::optional<qint64> scanned;   // the position the first pass found without parsing
        std::optional<JobRecord> record; // nothing when the line is no record
    };

    static constexpr std::size_t MaxBatchLines = 8192;
    static constexpr qint64 MaxBatchBytes = 32 << 20;
    static constexpr unsigned MaxParsers = 8;
    static constexpr std::size_t MinParallelLines = 256;

    void takeBatch(const Report& report, std::vector<Pending>& batch) {
        parseAll(batch);
        for (Pending& pending : batch) {
            const Line line{report, pending.number, pending.text};
            if (!pending.record) {
                // A line the first pass parsed was named then; one it only scanned is named now.
                if (pending.scanned) refuse(*pending.scanned, line);
                continue;
            }
            const JobRecord& record = *pending.record;
            if (pending.scanned && record.position != *pending.scanned) continue; // its latest record stays untaken
            if (isLatestOrEarlierFailure(record.position, record.status, line)) takeRecord(record, line);
        }
        batch.clear();
    }

    static void parseAll(std::vector<Pending>& batch) {
        const auto parse = [&batch](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                try {
                    batch[i].record = parseRecordLine(batch[i].text, QString());
                } catch (const ReportError&) {}
            }
        };
        // A thread costs more than a few lines.
        const std::size_t parsers =
            batch.size() < MinParallelLines ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, MaxParsers);
        const std::size_t share = (batch.size() + parsers - 1) / parsers;
        std::vector<std::thread> helpers;
        for (std::size_t from = share; from < batch.size(); from += share)
            helpers.emplace_back(parse, from, std::min(batch.size(), from + share));
        parse(0, std::min(batch.size(), share));
        for (std::thread& helper : helpers) helper.join();
    }

    // Names why the line is no record; a job whose latest record it is stays untaken.
    void refuse(qint64 position, const Line& line) {
        try {
            parseRecordLine(line.text, line.where());
        } catch (const ReportError& error) {
            problem(QString::fromStdString(error.what()));
        }
        if (position < qint64(latest_.size()) && latest_[std::size_t(position)] == line.id())
            latest_[std::size_t(position)] = Refused;
    }

    void takeRecord(const JobRecord& read, const Line& line) {
        const std::size_t position = std::size_t(read.position);
        if (latest_[position] != line.id()) {
            std::vector<EarlierFailure>& failures = earlierFailures_[read.position];
            if (failures.size() == std::size_t(MaxEarlierFailures)) failures.erase(failures.begin());
            failures.push_back({read.message, read.seconds});
            return;
        }
        latest_[position] = Taken;
        JobRecord record = read;
        QByteArray merged = line.text; // shares the line's bytes, written at once
        if (const auto failures = earlierFailures_.find(read.position); failures != earlierFailures_.end()) {
            // Failures a merged report already carried come first: they are older.
            record.earlierFailures.insert(record.earlierFailures.end(), failures->second.begin(),
                                          failures->second.end());
            if (record.earlierFailures.size() > std::size_t(MaxEarlierFailures))
                record.earlierFailures.erase(record.earlierFailures.begin(),
                                             record.earlierFailures.end() - MaxEarlierFailures);
            earlierFailures_.erase(failures);
            merged = recordLine(record);
        }
        result_.totals.add(record);
        if (!result_.shards.empty()) count(result_.shards[position % result_.shards.size()], record.status);
        for (const OutputFile& output : record.outputs) outputs_.emplace_back(pathHash(output.path), read.position);
        if (merged_) {
            // The record alone, so that the merged report stays one JSON
            // object a line whatever blanks surrounded it here.
            const QByteArray whole = merged + '\n';
            if (merged_->write(whole) != whole.size())
                problem(QStringLiteral("cannot write the merged report: %1").arg(merged_->errorString()));
        }
    }

    static void count(ShardProgress& shard, JobStatus status) {
        switch (status) {
        case JobStatus::Done:
        case JobStatus::Skipped: ++shard.done; break;
        case JobStatus::Failed: ++shard.failed; break;
        case JobStatus::GivenUp: ++shard.givenUp; break;
        }
    }

    QString reportOf(qint64 line) const {
        const auto after = std::upper_bound(reports_.begin(), reports_.end(), line,
                                            [](qint64 value, const Report& report) { return value < report.first; });
        return after == reports_.begin() ? QString() : std::prev(after)->name;
    }

    QString shardOf(qint64 position) const {
        return result_.shardCount > 0
                   ? QStringLiteral(" (%1/%2)")
                         .arg(QString::number(position % result_.shardCount), QString::number(result_.shardCount))
                   : QString();
    }

    // Reads the list again for the paths of the positions named.
    void nameJobs(std::map<qint64, QString>& positions) {
        if (positions.empty()) return;
        QFile list;
        if (listFile_ == QLatin1String("-")) {
            for (auto& [position, path] : positions) path = QStringLiteral("#%1").arg(position);
            return;
        }
        openJobList(list, listFile_);
        forEachListedJob(list, listName_, [&](qint64 position, const QString& path) {
            const auto found = positions.find(position);
            if (found != positions.end()) found->second = path;
        });
    }

    void problem(const QString& text) {
        if (++result_.problemCount <= MaxMergeProblems) result_.problems << text;
    }

    QIODevice* merged_;
    MergeSettings settings_;
    QString listFile_;
    QString listName_;
    std::vector<PathHash> jobs_; // by position
    QByteArray parsedJob_;       // the path of the last line the first pass parsed whole
    std::vector<qint64> latest_; // by position: the number of the job's latest line, NoLine or Taken
    std::vector<Report> reports_;
    // Only jobs whose failures are read and whose latest record is not yet.
    std::unordered_map<qint64, std::vector<EarlierFailure>> earlierFailures_;
    std::vector<std::pair<PathHash, qint64>> outputs_;
    MergeResult result_;
};

} // namespace

std::vector<qint64> MergeResult::shardsToRunAgain() const {
    std::vector<qint64> again;
    for (std::size_t shard = 0; shard < shards.size(); ++shard)
        if (shards[shard].failed > 0 || shards[shard].missing > 0) again.push_back(qint64(shard));
    return again;
}

MergeResult mergeReports(const QString& listFile, const QStringList& reports, QIODevice* merged,
                         const MergeSettings& settings) {
    Merge merge(merged, settings);
    merge.readList(listFile);
    merge.findLatest(reports);
    merge.takeLatest();
    return merge.finish();
}

} // namespace slipforge::tools
