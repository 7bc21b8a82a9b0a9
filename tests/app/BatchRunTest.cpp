// The parts of slipforge-render's batch runs: job lists read line by line
// into shards, the per-job report records, and the merge that reconciles the
// shards' reports with the list.

#include "tools/JobList.h"
#include "tools/RenderOptions.h"
#include "tools/ReportMerge.h"
#include "tools/RunReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace slipforge::tools {
namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

std::vector<std::pair<qint64, QString>> listed(const QString& file, const Shard& shard) {
    std::vector<std::pair<qint64, QString>> jobs;
    for (const ListedJob& job : readJobList(file, shard)) jobs.emplace_back(job.position, job.path);
    return jobs;
}

std::string usageMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const UsageError& error) {
        return error.what();
    }
    return "no UsageError";
}

TEST(Shard, ReadsIOfNAndRefusesTheRest) {
    EXPECT_EQ(parseShard(QStringLiteral("0/1")).count, 1);
    const Shard shard = parseShard(QStringLiteral("3/4"));
    EXPECT_EQ(shard.index, 3);
    EXPECT_EQ(shard.count, 4);
    for (const char* bad : {"4/4", "-1/4", "1/0", "a/b", "1", "1/2/3", "", "/", "0/1000001"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(usageMessage([&] { parseShard(QLatin1String(bad)); }).find("--shard takes I/N"), std::string::npos);
    }
}

TEST(JobList, ShardsTakeEveryJobOnceByItsPositionAmongTheJobs) {
    QTemporaryDir dir;
    // Blank lines are no jobs: they neither count as positions nor become paths.
    const QString list = writeFile(dir, QStringLiteral("list"),
                                   "a.job\r\n\n  \t\nb c.job\n/abs/d.job\r\n\r\ne.job\n\xe6\x9c\x88.job");
    const std::vector<std::pair<qint64, QString>> all{{0, QStringLiteral("a.job")},  {1, QStringLiteral("b c.job")},
                                                      {2, QStringLiteral("/abs/d.job")}, {3, QStringLiteral("e.job")},
                                                      {4, QStringLiteral("月.job")}};
    EXPECT_EQ(listed(list, {0, 1}), all);

    std::set<qint64> seen;
    for (qint64 index = 0; index < 3; ++index) {
        for (const auto& [position, path] : listed(list, {index, 3})) {
            EXPECT_EQ(position % 3, index);
            EXPECT_EQ(path, all[std::size_t(position)].second);
            EXPECT_TRUE(seen.insert(position).second) << "position " << position << " in two shards";
        }
    }
    EXPECT_EQ(seen.size(), all.size());
    EXPECT_TRUE(listed(list, {7, 8}).empty()) << "more shards than jobs leave some empty";
}

TEST(JobList, TakesALineOfTheLongestPathAndRefusesWhatIsNoList) {
    QTemporaryDir dir;
    const QByteArray longest(MaxListLine, 'x');
    EXPECT_EQ(listed(writeFile(dir, QStringLiteral("longest"), longest + "\r\n" + longest), {0, 1}).size(), 2u);

    const std::pair<QByteArray, const char*> cases[] = {
        {"a.job\n" + QByteArray(MaxListLine + 1, 'x') + "\nb.job\n", "line 2 of the job list"},
        {QByteArray(MaxListLine + 1, 'x'), "is longer than 4096 bytes"},
        {QByteArray("a.job\nb\0c.job\n", 14), "holds a NUL byte"},
        {"", "names no job"},
        {"\n \r\n\t\n", "names no job"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        const QString file = writeFile(dir, QStringLiteral("bad"), bytes);
        EXPECT_NE(usageMessage([&] { readJobList(file, {0, 1}); }).find(message), std::string::npos)
            << usageMessage([&] { readJobList(file, {0, 1}); });
    }
    EXPECT_NE(usageMessage([&] { readJobList(QDir(dir.path()).filePath(QStringLiteral("none")), {0, 1}); })
                  .find("cannot open the job list"),
              std::string::npos);
    EXPECT_NE(usageMessage([&] { readJobList(dir.path(), {0, 1}); }).find("the job list"), std::string::npos);
}

JobRecord doneRecord(qint64 position, const QString& job, const QString& output) {
    return {position, job, JobStatus::Done, {{output, 1234, QString(64, QLatin1Char('a'))}}, 2, 0.25, {}};
}

TEST(RunReport, RecordsReadBackAsWritten) {
    const JobRecord records[] = {
        doneRecord(7, QStringLiteral("in/月.job"), QStringLiteral("out/月.pdf")),
        {3, QStringLiteral("in/b.job"), JobStatus::Skipped, {{QStringLiteral("out/b.pdf"), 99, QString(64, QLatin1Char('0'))}}, -1, 0.001, {}},
        {0, QStringLiteral("in/c.job"), JobStatus::Failed, {}, -1, 0.5, QStringLiteral("'AB' is not a valid integer value")},
    };
    for (const JobRecord& record : records) {
        const QByteArray line = recordLine(record);
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.contains('\n'));
        const JobRecord back = parseRecordLine(line, QStringLiteral("test"));
        EXPECT_EQ(back.position, record.position);
        EXPECT_EQ(back.job, record.job);
        EXPECT_EQ(back.status, record.status);
        ASSERT_EQ(back.outputs.size(), record.outputs.size());
        for (std::size_t i = 0; i < back.outputs.size(); ++i) {
            EXPECT_EQ(back.outputs[i].path, record.outputs[i].path);
            EXPECT_EQ(back.outputs[i].bytes, record.outputs[i].bytes);
            EXPECT_EQ(back.outputs[i].sha256, record.outputs[i].sha256);
        }
        EXPECT_EQ(back.pages, record.pages);
        EXPECT_DOUBLE_EQ(back.seconds, record.seconds);
        EXPECT_EQ(back.message, record.message);
    }
    EXPECT_TRUE(recordLine(records[1]).contains("\"pages\":null"));
    EXPECT_TRUE(recordLine(records[1]).contains("\"status\":\"skipped\""));
}

TEST(RunReport, RefusesLinesThatAreNoRecords) {
    const QByteArray good = recordLine(doneRecord(1, QStringLiteral("a.job"), QStringLiteral("a.pdf")));
    const std::pair<QByteArray, const char*> cases[] = {
        {good.left(good.size() / 2), "not a report record"},
        {"[1, 2]", "not a report record"},
        {QByteArray(good).replace("\"position\":1", "\"position\":-1"), "\"position\""},
        {QByteArray(good).replace("\"position\":1", "\"position\":1.5"), "\"position\""},
        {QByteArray(good).replace("\"job\":\"a.job\"", "\"job\":3"), "\"job\""},
        {QByteArray(good).replace("\"done\"", "\"finished\""), "\"status\""},
        {QByteArray(good).replace(QByteArray(64, 'a'), "abc"), "SHA-256"},
        {QByteArray(good).replace("\"bytes\":1234", "\"bytes\":-1"), "bytes"},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":-2"), "\"pages\""},
        {recordLine({1, QStringLiteral("a.job"), JobStatus::Done, {}, 1, 0, {}}), "names no output"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line.toStdString());
        try {
            parseRecordLine(line, QStringLiteral("shard-1.jsonl, line 4"));
            ADD_FAILURE() << "read as a record";
        } catch (const ReportError& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("shard-1.jsonl, line 4: ", 0), 0u) << text;
            EXPECT_NE(text.find(message), std::string::npos) << text;
        }
    }
}

TEST(RunReport, DescribesAnOutputBySizeAndSha256) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("abc.pdf"), "abc");
    const OutputFile output = describeOutput(file);
    EXPECT_EQ(output.path, file);
    EXPECT_EQ(output.bytes, 3);
    EXPECT_EQ(output.sha256, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_THROW(describeOutput(QDir(dir.path()).filePath(QStringLiteral("none.pdf"))), std::runtime_error);
}

TEST(RunReport, WriterLeavesOneLinePerRecordAndTotalsCountThem) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("report.jsonl"));
    const JobRecord records[] = {
        doneRecord(0, QStringLiteral("a.job"), QStringLiteral("a.pdf")),
        {1, QStringLiteral("b.job"), JobStatus::Skipped, {{QStringLiteral("b.pdf"), 100, QString(64, QLatin1Char('b'))}}, -1, 0, {}},
        {2, QStringLiteral("c.job"), JobStatus::Failed, {}, -1, 0, QStringLiteral("bad")},
    };
    ReportWriter writer(path);
    RunTotals totals;
    for (const JobRecord& record : records) {
        writer.write(record);
        totals.add(record);
    }
    ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = in.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], QByteArray());
    EXPECT_EQ(lines[1], recordLine(records[1]));
    EXPECT_EQ(totals.text(),
              QStringLiteral("3 jobs: 2 done (1 rendered, 1 already there), 1 failed; 2 pages rendered, 1334 bytes"));
    EXPECT_THROW(ReportWriter(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/r.jsonl"))), UsageError);
}

class MergeReports : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString list = writeFile(dir, QStringLiteral("list"), "j0.job\nj1.job\n\nj2.job\nj3.job\nj4.job\n");

    static QByteArray lines(const std::vector<JobRecord>& records) {
        QByteArray bytes;
        for (const JobRecord& record : records) bytes += recordLine(record) + '\n';
        return bytes;
    }
    static JobRecord done(qint64 position) {
        return doneRecord(position, QStringLiteral("j%1.job").arg(position), QStringLiteral("out/j%1.pdf").arg(position));
    }
    // Shard 0/2 holds 0, 2, 4; shard 1/2 holds 1, 3.
    QString shard0 = writeFile(dir, QStringLiteral("shard-0"), lines({done(0), done(2), done(4)}));

    MergeResult merge(const QByteArray& shard1, QIODevice* merged = nullptr) {
        return mergeReports(list, {shard0, writeFile(dir, QStringLiteral("shard-1"), shard1)}, merged);
    }
};

TEST_F(MergeReports, CountsACompleteRunAndWritesEveryRecord) {
    JobRecord failed{3, QStringLiteral("j3.job"), JobStatus::Failed, {}, -1, 0.1, QStringLiteral("bad date")};
    QBuffer merged;
    merged.open(QIODevice::WriteOnly);
    const MergeResult complete = merge(lines({done(1), done(3)}));
    EXPECT_TRUE(complete.complete());
    EXPECT_EQ(complete.totals.done, 5);

    const MergeResult withFailure = merge(lines({done(1), failed}), &merged);
    EXPECT_EQ(withFailure.problemCount, 0) << withFailure.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(withFailure.complete()) << "a failed job leaves the run incomplete";
    EXPECT_EQ(withFailure.totals.done, 4);
    EXPECT_EQ(withFailure.totals.failed, 1);
    EXPECT_EQ(merged.data(), lines({done(0), done(2), done(4), done(1), failed}));
}

TEST_F(MergeReports, WritesEachRecordAsAJsonLineWhateverBlanksSurroundItInTheReport) {
    QBuffer merged;
    merged.open(QIODevice::WriteOnly);
    const MergeResult result = merge(" \v" + recordLine(done(1)) + "\t\r\n\f" + recordLine(done(3)), &merged);
    EXPECT_TRUE(result.complete()) << result.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(merged.data(), lines({done(0), done(2), done(4), done(1), done(3)}));
}

TEST_F(MergeReports, NamesEveryGapDuplicateAndStrangerInTheReports) {
    JobRecord stranger = done(3);
    stranger.job = QStringLiteral("other.job");
    JobRecord sameOutput = done(3);
    sameOutput.outputs[0].path = QStringLiteral("out/j1.pdf");
    const QByteArray truncated = recordLine(done(3)).chopped(5);
    const std::pair<QByteArray, QString> cases[] = {
        {lines({done(1)}), QStringLiteral("job \"j3.job\" (position 3 of the list) is in no report")},
        {lines({done(1), done(3), done(3)}), QStringLiteral(", line 3: job \"j3.job\" is reported a second time")},
        {lines({done(1), done(2), done(3)}), QStringLiteral("job \"j2.job\" is reported a second time")},
        {lines({done(1), stranger}), QStringLiteral("\"other.job\" is not the job at position 3")},
        {lines({done(1), done(3), done(9)}), QStringLiteral("position 9 is beyond the 5 jobs")},
        {lines({done(1)}) + truncated, QStringLiteral("line 2: not a report record")},
        {lines({done(1), sameOutput}), QStringLiteral("the jobs \"j1.job\" and \"j3.job\" wrote the same output")},
    };
    for (const auto& [shard1, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        const MergeResult result = merge(shard1);
        EXPECT_FALSE(result.complete());
        ASSERT_GE(result.problems.size(), 1);
        EXPECT_TRUE(result.problems.join(QLatin1Char('\n')).contains(problem))
            << result.problems.join(QLatin1Char('\n')).toStdString();
    }

    const MergeResult noShard1 = mergeReports(list, {shard0, QDir(dir.path()).filePath(QStringLiteral("none"))}, nullptr);
    EXPECT_EQ(noShard1.problemCount, 3) << "the unreadable report and the two jobs it would hold";
    EXPECT_TRUE(noShard1.problems.front().startsWith(QLatin1String("cannot open the report")));
}

TEST_F(MergeReports, ListsAFewProblemsAndCountsAll) {
    list = writeFile(dir, QStringLiteral("long-list"), QByteArray("j.job\n").repeated(100));
    const MergeResult result = mergeReports(list, {writeFile(dir, QStringLiteral("empty"), {})}, nullptr);
    EXPECT_EQ(result.problemCount, 100);
    EXPECT_EQ(result.problems.size(), MaxMergeProblems);
}

} // namespace
} // namespace slipforge::tools
