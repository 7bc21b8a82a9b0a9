#include "ReportMerge.h"

#include "JobList.h"
#include "RegularFiles.h"
#include "RenderOptions.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <map>
#include <vector>

namespace slipforge::tools {

namespace {

// A record lists a PNG set's every page: a long line, but bounded.
constexpr qint64 MaxRecordLine = 4 << 20;

using PathHash = std::size_t;

PathHash pathHash(const QString& path) { return qHash(path, 0); }

class Merge {
public:
    explicit Merge(QIODevice* merged) : merged_(merged) {}

    void readList(const QString& listFile) {
        QFile list;
        listName_ = openJobList(list, listFile);
        listFile_ = listFile;
        forEachListedJob(list, listName_, [&](qint64, const QString& path) { jobs_.push_back(pathHash(path)); });
        seen_.assign(jobs_.size(), false);
    }

    void readReport(const QString& report) {
        QFile in;
        try {
            openRegularForReading(in, report, QStringLiteral("report"));
        } catch (const UsageError& error) {
            return problem(QString::fromStdString(error.what()));
        }
        QByteArray buffer(MaxRecordLine + 2, Qt::Uninitialized);
        for (qint64 number = 1;; ++number) {
            const qint64 length = in.readLine(buffer.data(), buffer.size());
            if (length == 0 || (length < 0 && in.atEnd())) return;
            const QString where = QStringLiteral("%1, line %2").arg(report, QString::number(number));
            if (length < 0) return problem(QStringLiteral("%1: cannot read: %2").arg(where, in.errorString()));
            QByteArray line(buffer.constData(), length);
            if (!line.endsWith('\n')) {
                if (length > MaxRecordLine) return problem(QStringLiteral("%1: longer than any record").arg(where));
                // The last line without its end: the run stopped while writing it.
            }
            // The merged report holds the record alone, so that it stays one
            // JSON object a line whatever blanks surrounded it here.
            const QByteArray record = line.trimmed();
            if (record.isEmpty()) continue;
            try {
                take(parseRecordLine(record, where), record, where);
            } catch (const ReportError& error) {
                problem(QString::fromStdString(error.what()));
            }
        }
    }

    MergeResult finish() {
        std::map<qint64, QString> toName;   // list positions whose paths the problems need
        qint64 missing = 0;
        for (std::size_t position = 0; position < seen_.size(); ++position) {
            if (seen_[position]) continue;
            if (++missing <= MaxMergeProblems) toName[qint64(position)];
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
            if (!seen_[std::size_t(position)])
                problem(QStringLiteral("job \"%1\" (position %2 of the list) is in no report; run its shard again "
                                       "with --skip-done")
                            .arg(path, QString::number(position)));
        if (missing > MaxMergeProblems) result_.problemCount += missing - MaxMergeProblems;
        for (const auto& [first, second] : sharing)
            problem(QStringLiteral("the jobs \"%1\" and \"%2\" wrote the same output; give job files unique names")
                        .arg(toName[first], toName[second]));
        return std::move(result_);
    }

private:
    void take(const JobRecord& record, const QByteArray& line, const QString& where) {
        if (record.position >= qint64(jobs_.size()))
            return problem(QStringLiteral("%1: position %2 is beyond the %3 jobs of the list \"%4\"")
                               .arg(where, QString::number(record.position), QString::number(jobs_.size()), listName_));
        const std::size_t position = std::size_t(record.position);
        if (jobs_[position] != pathHash(record.job))
            return problem(QStringLiteral("%1: \"%2\" is not the job at position %3 of the list \"%4\"; "
                                          "was the report made from another list?")
                               .arg(where, record.job, QString::number(record.position), listName_));
        if (seen_[position])
            return problem(QStringLiteral("%1: job \"%2\" is reported a second time").arg(where, record.job));
        seen_[position] = true;
        result_.totals.add(record);
        for (const OutputFile& output : record.outputs) outputs_.emplace_back(pathHash(output.path), record.position);
        if (merged_) {
            const QByteArray whole = line + '\n';
            if (merged_->write(whole) != whole.size())
                problem(QStringLiteral("cannot write the merged report: %1").arg(merged_->errorString()));
        }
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
    QString listFile_;
    QString listName_;
    std::vector<PathHash> jobs_;
    std::vector<bool> seen_;
    std::vector<std::pair<PathHash, qint64>> outputs_;
    MergeResult result_;
};

} // namespace

MergeResult mergeReports(const QString& listFile, const QStringList& reports, QIODevice* merged) {
    Merge merge(merged);
    merge.readList(listFile);
    for (const QString& report : reports) merge.readReport(report);
    return merge.finish();
}

} // namespace slipforge::tools
