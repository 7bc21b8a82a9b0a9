// The parts of slipforge-render's batch runs: job lists read line by line
// into shards, the per-job report records, and the merge that reconciles the
// shards' reports with the list.

#include "tools/JobList.h"
#include "tools/OutputPlan.h"
#include "tools/RenderOptions.h"
#include "tools/ReportFile.h"
#include "tools/ReportMerge.h"
#include "tools/RunReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace slipforge::tools {
namespace {

// Puts the bytes unchanged into the test's folder and returns the full path. Opening for writing
// empties a file of the same name, which the tests that rewrite one file for case after case rely
// on. The file is closed on return, so the code under test sees all the bytes.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QString path = QDir(dir.path()).filePath(name);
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

// Gives the text of the UsageError a call throws. A call that returns normally gives a text
// without the expected fragment, so the search fails; an exception of another type is not caught
// and fails the test by itself.
std::string usageMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const UsageError& error) {
        return error.what();
    }
    return "no UsageError";
}

// The index counts from 0, so 3/4 is the last of four shards and 4/4 is refused.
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
    const QString list =
        writeFile(dir, QStringLiteral("list"), "a.job\r\n\n  \t\nb c.job\n/abs/d.job\r\n\r\ne.job\n\xe6\x9c\x88.job");
    // Eight lines give five jobs: /abs/d.job stands on the fifth line but has position 2. The
    // carriage return is dropped, the blank inside a name stays, the bytes are read as UTF-8, and
    // the last line needs no line end.
    const std::vector<std::pair<qint64, QString>> all{{0, QStringLiteral("a.job")},
                                                      {1, QStringLiteral("b c.job")},
                                                      {2, QStringLiteral("/abs/d.job")},
                                                      {3, QStringLiteral("e.job")},
                                                      {4, QStringLiteral("月.job")}};
    EXPECT_EQ(listed(list, {0, 1}), all);

    // With three shards, 0 takes positions 0 and 3, 1 takes 1 and 4, and 2 takes 2. The set shows
    // a job taken twice at its insert, and a job left out by its final size.
    std::set<qint64> seen;
    for (qint64 index = 0; index < 3; ++index) {
        for (const auto& [position, path] : listed(list, {index, 3})) {
            EXPECT_EQ(position % 3, index);
            EXPECT_EQ(path, all[std::size_t(position)].second);
            EXPECT_TRUE(seen.insert(position).second) << "position " << position << " in two shards";
        }
    }
    EXPECT_EQ(seen.size(), all.size());
    // No position among five jobs has remainder 7. An empty shard is a normal result, unlike an
    // empty list.
    EXPECT_TRUE(listed(list, {7, 8}).empty()) << "more shards than jobs leave some empty";
}

TEST(JobList, TakesALineOfTheLongestPathAndRefusesWhatIsNoList) {
    QTemporaryDir dir;
    // The limit is on the line without its end: the first line is MaxListLine + 2 bytes long with
    // its CR LF and is still taken. The same path twice is two jobs.
    const QByteArray longest(MaxListLine, 'x');
    EXPECT_EQ(listed(writeFile(dir, QStringLiteral("longest"), longest + "\r\n" + longest), {0, 1}).size(), 2u);

    // The length 14 is given because a QByteArray made from the text alone would stop at the NUL.
    // The last case shows that a list of blank lines is as wrong as an empty one.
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
        EXPECT_NE(usageMessage([&] {
                      readJobList(file, {0, 1});
                  }).find(message),
                  std::string::npos)
            << usageMessage([&] {
                   readJobList(file, {0, 1});
               });
    }
    EXPECT_NE(usageMessage([&] {
                  readJobList(QDir(dir.path()).filePath(QStringLiteral("none")), {0, 1});
              }).find("cannot open the job list"),
              std::string::npos);
    EXPECT_NE(usageMessage([&] { readJobList(dir.path(), {0, 1}); }).find("the job list"), std::string::npos);
}

// A finished job with one output and the last three members left at their defaults: no attempts,
// no shard, no earlier failures. Later tests damage a written record by replacing its texts, such
// as 1234 bytes, 2 pages or the 64 letters a of the hash. Change a value here and those
// replacements find nothing.
JobRecord doneRecord(qint64 position, const QString& job, const QString& output) {
    return {position, job, JobStatus::Done, {{output, 1234, QString(64, QLatin1Char('a'))}}, 2, 0.25, {}};
}

TEST(RunReport, RecordsReadBackAsWritten) {
    const JobRecord records[] = {
        doneRecord(7, QStringLiteral("in/月.job"), QStringLiteral("out/月.pdf")),
        {3,
         QStringLiteral("in/b.job"),
         JobStatus::Skipped,
         {{QStringLiteral("out/b.pdf"), 99, QString(64, QLatin1Char('0'))}},
         -1,
         0.001,
         {}},
        {0,
         QStringLiteral("in/c.job"),
         JobStatus::Failed,
         {},
         -1,
         0.5,
         QStringLiteral("'AB' is not a valid integer value")},
        {4, QStringLiteral("in/d.job"), JobStatus::Failed, {}, -1, 0.5, QStringLiteral("bad date"), 2, Shard{0, 4}},
        {8,
         QStringLiteral("in/e.job"),
         JobStatus::GivenUp,
         {},
         -1,
         0,
         QStringLiteral("bad date"),
         3,
         Shard{0, 4},
         {{QStringLiteral("bad date"), 0.5}, {QStringLiteral("worker died"), 1.25}}},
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
        EXPECT_EQ(back.attempts, record.attempts);
        EXPECT_EQ(back.shard.has_value(), record.shard.has_value());
        if (back.shard && record.shard) {
            EXPECT_EQ(back.shard->index, record.shard->index);
            EXPECT_EQ(back.shard->count, record.shard->count);
        }
        ASSERT_EQ(back.earlierFailures.size(), record.earlierFailures.size());
        for (std::size_t i = 0; i < back.earlierFailures.size(); ++i) {
            EXPECT_EQ(back.earlierFailures[i].message, record.earlierFailures[i].message);
            EXPECT_DOUBLE_EQ(back.earlierFailures[i].seconds, record.earlierFailures[i].seconds);
        }
        // Writing the parsed record again must give the same bytes, which also covers what the
        // comparisons above do not name.
        EXPECT_EQ(recordLine(back), line);
    }
    EXPECT_TRUE(recordLine(records[1]).contains("\"pages\":null"));
    EXPECT_TRUE(recordLine(records[1]).contains("\"status\":\"skipped\""));
    // A member at its default is left out of the line: attempts of 0, no shard.
    EXPECT_FALSE(recordLine(records[0]).contains("\"attempts\"")) << "only failures count attempts";
    EXPECT_FALSE(recordLine(records[0]).contains("\"shard\""));
    EXPECT_TRUE(recordLine(records[3]).contains("\"attempts\":2"));
    EXPECT_TRUE(recordLine(records[3]).contains("\"shard\":\"0/4\""));
    EXPECT_TRUE(recordLine(records[4]).contains("\"status\":\"given-up\""));
    EXPECT_TRUE(recordLine(records[4])
                    .contains("\"earlier_failures\":[{\"message\":\"bad date\",\"seconds\":0.5},{\"message\":\"worker "
                              "died\",\"seconds\":1.25}]"));
}

// Lines as the versions before attempts and shards wrote them.
TEST(RunReport, ReadsReportsOfOlderVersions) {
    // These lines have no attempts, shard or earlier_failures. The parser fills in 0, none and an
    // empty list, and the writer leaves those out again, so the line comes back byte for byte.
    // That also fixes the alphabetical order of the keys.
    const QByteArray done =
        R"({"job":"in/a.job","message":"","outputs":[{"bytes":41234,"path":"out/a.pdf","sha256":")" +
        QByteArray(64, 'c') + R"("}],"pages":2,"position":17,"seconds":0.012,"status":"done"})";
    const QByteArray failed =
        R"({"job":"in/b.job","message":"bad date","outputs":[],"pages":null,"position":3,"seconds":0.5,"status":"failed"})";
    for (const QByteArray& line : {done, failed}) {
        SCOPED_TRACE(line.toStdString());
        const JobRecord record = parseRecordLine(line, QStringLiteral("old.jsonl, line 1"));
        EXPECT_EQ(record.attempts, 0);
        EXPECT_FALSE(record.shard.has_value());
        EXPECT_TRUE(record.earlierFailures.empty());
        EXPECT_EQ(recordLine(record), line) << "written back as it was";
        const std::optional<RecordKey> key = scanRecordKey(line);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->position, record.position);
        EXPECT_EQ(QString::fromUtf8(key->job), record.job);
        EXPECT_EQ(key->status, record.status);
        EXPECT_FALSE(key->shard.has_value());
    }
}

// The key of a line found without parsing it is the parser's, or none.
TEST(RunReport, ScansTheKeyOfLinesAsWrittenAndLeavesOthersToTheParser) {
    // The quotes in the name are written with backslashes, so the name's bytes in the line are not
    // the name itself; the scan has to decline.
    JobRecord escaped = doneRecord(5, QStringLiteral("in/\"quoted\".job"), QStringLiteral("out/q.pdf"));
    // The message holds the text of a position key, and in the line it stands before the real one.
    // Its quotes are escaped there, so the scan must pass over it and find 9, not 1.
    JobRecord sharded{
        9,          QStringLiteral("in/月.job"), JobStatus::GivenUp, {}, -1, 0, QStringLiteral("\"position\":1"), 3,
        Shard{1, 4}};
    const QByteArray written = recordLine(doneRecord(12, QStringLiteral("in/a.job"), QStringLiteral("out/a.pdf")));
    const std::pair<QByteArray, bool> cases[] = {
        {written, true},
        {recordLine(sharded), true},
        {recordLine(escaped), false},
        {QByteArray(written).replace("\"position\":12", "\"position\": 12"), false},
        {QByteArray(written).replace("\"position\":12", "\"position\":1.5"), false},
        {QByteArray(written).replace("\"position\":12", "\"position\":-12"), false},
        {QByteArray(written).replace("\"status\":\"done\"", "\"status\":\"finished\""), false},
        {QByteArray(written).replace("\"position\":12", "\"position\":12,\"position\":13"), false},
        {QByteArray(written).replace("\"position\":12", "\"position\":12,\"posit\\u0069on\":13"), false},
        {QByteArray(written).replace("\"position\":12", "\"position\" :12"), false},
        {QByteArray(written).replace("\"position\":12", "\"position\":12,\"shard\":\"4/4\""), false},
        {written.chopped(1), false},
    };
    for (const auto& [line, found] : cases) {
        SCOPED_TRACE(line.toStdString());
        const std::optional<RecordKey> key = scanRecordKey(line);
        ASSERT_EQ(key.has_value(), found);
        if (!key) continue;
        const JobRecord record = parseRecordLine(line, QStringLiteral("test"));
        EXPECT_EQ(key->position, record.position);
        EXPECT_EQ(QString::fromUtf8(key->job), record.job);
        EXPECT_EQ(key->status, record.status);
        ASSERT_EQ(key->shard.has_value(), record.shard.has_value());
        if (key->shard) {
            EXPECT_EQ(key->shard->index, record.shard->index);
        }
    }
}

TEST(RunReport, RefusesLinesThatAreNoRecords) {
    const QByteArray good = recordLine(doneRecord(1, QStringLiteral("a.job"), QStringLiteral("a.pdf")));
    // Most cases are a good line with one part spoilt, paired with a fragment the refusal must
    // contain. A replacement whose search text is no longer in the line would leave it good, and
    // the case would fail as read as a record. An attempts value of 0 is refused because zero is
    // written by leaving the key out. The last case has MaxEarlierFailures + 1 entries, one too
    // many.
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
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"attempts\":0"), "\"attempts\""},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"attempts\":\"2\""), "\"attempts\""},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"shard\":\"4/4\""), "\"shard\""},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"shard\":3"), "\"shard\""},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"earlier_failures\":[{\"seconds\":1}]"),
         "an earlier failure lacks its message"},
        {QByteArray(good).replace("\"pages\":2", "\"pages\":2,\"earlier_failures\":[" +
                                                     QByteArray("{\"message\":\"x\"},").repeated(MaxEarlierFailures) +
                                                     "{\"message\":\"x\"}]"),
         "more than 10 \"earlier_failures\""},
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
            // Only a line that is no JSON may be what a killed run left.
            EXPECT_EQ(dynamic_cast<const CutShortRecord*>(&error) != nullptr, line == good.left(good.size() / 2));
        }
    }
}

TEST(RunReport, DescribesAnOutputBySizeAndSha256) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("abc.pdf"), "abc");
    const OutputFile output = describeOutput(file);
    EXPECT_EQ(output.path, file);
    EXPECT_EQ(output.bytes, 3);
    // This is the well-known SHA-256 test value for the three bytes abc, so the check does not
    // depend on another hash routine.
    EXPECT_EQ(output.sha256, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_THROW(describeOutput(QDir(dir.path()).filePath(QStringLiteral("none.pdf"))), std::runtime_error);
}

QByteArray contents(const QString& path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    return in.readAll();
}

// Skips the empty piece after the last line feed. A cut line makes the parser throw, so this is
// only for reports made of whole records.
std::vector<JobRecord> recordsIn(const QString& path) {
    std::vector<JobRecord> records;
    for (const QByteArray& line : contents(path).split('\n'))
        if (!line.isEmpty()) records.push_back(parseRecordLine(line, path));
    return records;
}

// The name follows from the position, 3 gives j3.job, to agree with the lists in the fixtures
// below. Attempts and shard are left unset: where a ReportWriter writes the record, it fills them
// in.
JobRecord failedRecord(qint64 position, const QString& message) {
    return {position, QStringLiteral("j%1.job").arg(position), JobStatus::Failed, {}, -1, 0.5, message};
}

// A shard's report across the runs of the shard: shard 1/2 of a list of six
// jobs holds the positions 1, 3 and 5.
class ReportFile : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and path is made from dir, so dir
    // has to come first. It is destroyed last, too, and takes the folder with it.
    QTemporaryDir dir;
    QString path = QDir(dir.path()).filePath(QStringLiteral("shard-1.jsonl"));
    const Shard shard{1, 2};
    std::vector<ListedJob> jobs{
        {1, QStringLiteral("j1.job")}, {3, QStringLiteral("j3.job")}, {5, QStringLiteral("j5.job")}};

    // One run that writes `records`.
    void run(const std::vector<JobRecord>& records) {
        // The writer holds the report until it is destroyed at the end of this call; a second run
        // on the same path depends on that.
        ReportWriter writer(path, shard, jobs);
        for (const JobRecord& record : records) writer.write(record);
        ASSERT_TRUE(writer.finish()) << writer.error().toStdString();
    }

    // The checks happen when the writer is opened, so opening is enough to get the refusal. A
    // writer that does open is destroyed at once and adds no record.
    std::string refusal() {
        try {
            ReportWriter writer(path, shard, jobs);
        } catch (const UsageError& error) {
            return error.what();
        }
        return "not refused";
    }
};

TEST_F(ReportFile, KeepsTheRecordsOfEveryRunAndCountsEachJobsFailures) {
    const JobRecord done{5,
                         QStringLiteral("j5.job"),
                         JobStatus::Done,
                         {{QStringLiteral("j5.pdf"), 100, QString(64, QLatin1Char('b'))}},
                         1,
                         0,
                         {}};
    // The records go in without attempts or shard. After both runs the report holds, in order, job
    // 1 failed, job 3 failed, job 5 done, and job 1 failed again. The second run has to read the
    // first run's records to arrive at 2 attempts.
    run({failedRecord(1, QStringLiteral("bad date")), failedRecord(3, QStringLiteral("bad date")), done});
    run({failedRecord(1, QStringLiteral("worker died"))});

    const std::vector<JobRecord> records = recordsIn(path);
    ASSERT_EQ(records.size(), 4u) << "the second run adds to the first one's records";
    EXPECT_EQ(records[0].attempts, 1);
    EXPECT_EQ(records[3].position, 1);
    EXPECT_EQ(records[3].attempts, 2) << "the failure of the first run counts";
    EXPECT_EQ(records[3].message, QStringLiteral("worker died"));
    for (const JobRecord& record : records) {
        ASSERT_TRUE(record.shard.has_value());
        EXPECT_EQ(record.shard->index, 1);
        EXPECT_EQ(record.shard->count, 2);
    }
    EXPECT_EQ(records[2].attempts, 0) << "a job done counts no attempts";

    // Opening the report again gives the failures by position: two for job 1, with the latest
    // message. Job 5 never failed, so it has no entry at all, which is different from an entry
    // whose latest is false.
    ReportWriter third(path, shard, jobs);
    ASSERT_NE(third.failures(1), nullptr);
    EXPECT_EQ(third.failures(1)->count, 2);
    EXPECT_TRUE(third.failures(1)->latest);
    EXPECT_EQ(third.failures(1)->message, QStringLiteral("worker died"));
    EXPECT_EQ(third.failures(5), nullptr);
    third.write(done);
    ASSERT_TRUE(third.finish());
}

TEST_F(ReportFile, EndsALineAKilledRunLeftUnfinishedBeforeItsFirstRecord) {
    const QByteArray whole = recordLine(failedRecord(1, QStringLiteral("bad date"))) + '\n';
    const QByteArray cut = recordLine(failedRecord(3, QStringLiteral("bad date"))).chopped(9);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole + cut);
    }
    run({failedRecord(5, QStringLiteral("bad date"))});
    const QList<QByteArray> lines = contents(path).split('\n');
    // Three ended lines split into four pieces, the last one empty. Without the line feed put
    // after the cut line, the record of job 5 would be glued to it and could not be read.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0] + '\n', whole);
    EXPECT_EQ(lines[1], cut) << "the cut line stays, ended";
    EXPECT_EQ(parseRecordLine(lines[2], path).position, 5) << "the next record is a line of its own";
    EXPECT_EQ(lines[3], QByteArray());
}

TEST_F(ReportFile, RefusesASecondWriterWhileTheFirstHoldsTheReport) {
    {
        ReportWriter first(path, shard, jobs);
        const std::string message = refusal();
        EXPECT_NE(message.find("is being written by another run of this shard; wait for it to end or stop it"),
                  std::string::npos)
            << message;
        first.write(failedRecord(1, QStringLiteral("bad date")));
        ASSERT_TRUE(first.finish());
    }
    // Another process's lock, on a descriptor of its own.
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to one opening of the file, so a second descriptor conflicts even within
    // this process. LOCK_NB makes the call fail instead of wait if the first writer were still
    // holding the report.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_NE(refusal().find("is being written by another run"), std::string::npos);
    ::close(held);
    EXPECT_EQ(refusal(), "not refused") << "the lock ends with its run";
    EXPECT_EQ(recordsIn(path).size(), 1u);
}

TEST_F(ReportFile, RefusesTheReportOfAnotherShardOrList) {
    const std::pair<JobRecord, const char*> cases[] = {
        {failedRecord(2, {}), "position 2, which is not in the shard 1/2 of this call"},
        {failedRecord(7, {}), "position 7, beyond the jobs of this call"},
        {{3, QStringLiteral("other.job"), JobStatus::Failed, {}, -1, 0, {}},
         "is about \"other.job\", but the job at position 3 is \"j3.job\""},
    };
    for (const auto& [record, message] : cases) {
        SCOPED_TRACE(message);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(recordLine(failedRecord(1, {})) + '\n' + recordLine(record) + '\n');
        // Closed before the writer opens the report, so that the buffered lines are in the file.
        out.close();
        const std::string refused = refusal();
        EXPECT_NE(refused.find("line 2 of the report"), std::string::npos) << refused;
        EXPECT_NE(refused.find(message), std::string::npos) << refused;
        EXPECT_NE(refused.find("give each shard of each list a report file of its own"), std::string::npos);
    }
    EXPECT_THROW(ReportWriter(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/r.jsonl")), shard, jobs),
                 UsageError);
}

TEST_F(ReportFile, GivesUpAJobWhoseLatestRecordsAreKFailures) {
    const JobRecord done{3,
                         QStringLiteral("j3.job"),
                         JobStatus::Done,
                         {{QStringLiteral("j3.pdf"), 100, QString(64, QLatin1Char('b'))}},
                         1,
                         0,
                         {}};
    run({failedRecord(1, QStringLiteral("first")), failedRecord(3, QStringLiteral("first")),
         failedRecord(5, QStringLiteral("first"))});
    run({failedRecord(1, QStringLiteral("second")), failedRecord(3, QStringLiteral("second")), done});

    // After both runs job 1 has two failures in a row, job 3 has two failures followed by a
    // success, and job 5 has one failure.
    struct Case {
        int maxAttempts;
        std::vector<qint64> givenUp;
    };
    // A limit of 0 gives up nothing, and 3 is more than any job has. The limit 2 takes job 1, and
    // 1 takes jobs 1 and 5, but not job 3, whose latest record is a success. The rows share one
    // report, so in the last row job 1 already has a given-up record and must still be given up
    // with two attempts.
    for (const Case& row : {Case{0, {}}, Case{3, {}}, Case{2, {1}}, Case{1, {1, 5}}}) {
        SCOPED_TRACE(row.maxAttempts);
        ReportWriter writer(path, shard, jobs);
        std::vector<ListedJob> left = jobs;
        std::vector<JobOutput> outputs{{QStringLiteral("j1.job"), QStringLiteral("j1.pdf")},
                                       {QStringLiteral("j3.job"), QStringLiteral("j3.pdf")},
                                       {QStringLiteral("j5.job"), QStringLiteral("j5.pdf")}};
        // Takes the jobs it gives up out of both vectors, which run in parallel by index, writes a
        // record for each of them and returns those records.
        const std::vector<JobRecord> givenUp = giveUpJobs(writer, row.maxAttempts, left, outputs);
        ASSERT_TRUE(writer.finish());
        std::vector<qint64> positions;
        positions.reserve(givenUp.size());
        for (const JobRecord& record : givenUp) positions.push_back(record.position);
        EXPECT_EQ(positions, row.givenUp);
        ASSERT_EQ(left.size(), jobs.size() - givenUp.size());
        ASSERT_EQ(outputs.size(), left.size());
        for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(outputs[i].jobFile, left[i].path) << "still in step";
        // Each given up job is recorded once, with its failures and its last failure's message.
        std::vector<JobRecord> records = recordsIn(path);
        // Keeps only the records this row added, which stand at the end. With none given up the
        // whole vector is erased and the loop has nothing to check.
        records.erase(records.begin(), records.end() - qsizetype(givenUp.size()));
        for (const JobRecord& record : records) {
            EXPECT_EQ(record.status, JobStatus::GivenUp);
            EXPECT_EQ(record.attempts, record.position == 1 ? 2 : 1);
            EXPECT_EQ(record.message, record.position == 1 ? QStringLiteral("second") : QStringLiteral("first"));
        }
    }
    ReportWriter again(path, shard, jobs);
    EXPECT_EQ(again.failures(1)->count, 2) << "a given-up record is no failure more";
    EXPECT_TRUE(again.failures(1)->latest);
    // The entry for job 3 is still there after its success; only latest has turned false.
    EXPECT_FALSE(again.failures(3)->latest) << "done since";
}

// The list has five jobs, split over two reports. The first report is complete as it stands, and
// most tests vary only the second, so what a result shows comes from the bytes given for shard 1.
class MergeReports : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The blank line is no job, so j2.job has position 2 although it is on the fourth line.
    QString list = writeFile(dir, QStringLiteral("list"), "j0.job\nj1.job\n\nj2.job\nj3.job\nj4.job\n");

    static QByteArray lines(const std::vector<JobRecord>& records) {
        QByteArray bytes;
        for (const JobRecord& record : records) bytes += recordLine(record) + '\n';
        return bytes;
    }
    // Gives a record that agrees with the list and has an output path of its own, since two jobs
    // with the same output are a problem.
    static JobRecord done(qint64 position) {
        return doneRecord(position, QStringLiteral("j%1.job").arg(position),
                          QStringLiteral("out/j%1.pdf").arg(position));
    }
    // Shard 0/2 holds 0, 2, 4; shard 1/2 holds 1, 3.
    QString shard0 = writeFile(dir, QStringLiteral("shard-0"), lines({done(0), done(2), done(4)}));

    // Writes shard 1's report anew and merges it after shard 0's; the order of the reports decides
    // the order of the merged records. Without a device the merge only checks and counts.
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
    // A failed job is a proper record, not a fault of the reports: it adds nothing to the
    // problems.
    EXPECT_EQ(withFailure.problemCount, 0) << withFailure.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(withFailure.complete()) << "a failed job leaves the run incomplete";
    EXPECT_EQ(withFailure.totals.done, 4);
    EXPECT_EQ(withFailure.totals.failed, 1);
    // The records come in the order of the reports, 0, 2, 4 and then 1, 3, not sorted by position.
    EXPECT_EQ(merged.data(), lines({done(0), done(2), done(4), done(1), failed}));
}

TEST_F(MergeReports, WritesEachRecordAsAJsonLineWhateverBlanksSurroundItInTheReport) {
    QBuffer merged;
    merged.open(QIODevice::WriteOnly);
    // Vertical tab and form feed are not blanks in JSON, so a line copied with them would be
    // refused by a JSON reader. The last record has no line feed in the report and has to get one
    // in the merged output.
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
    // Shard 0 stays right throughout, so the problem comes from the second report. Job 2 is
    // already in shard 0, hence two reports. The cut line on its own is no problem, but job 3 then
    // has no record. The letter g is no hex digit: that line is whole JSON with a bad hash, so it
    // is a problem and not a cut line.
    const std::pair<QByteArray, QString> cases[] = {
        {lines({done(1)}), QStringLiteral("job \"j3.job\" (position 3 of the list) is in no report")},
        {lines({done(1), done(2), done(3)}),
         QStringLiteral("shard-1, line 2: job \"j2.job\" (position 2) is in two reports, \"%1\" and this one")
             .arg(QDir(dir.path()).filePath(QStringLiteral("shard-0")))},
        {lines({done(1), stranger}), QStringLiteral("\"other.job\" is not the job at position 3")},
        {lines({done(1), done(3), done(9)}), QStringLiteral("position 9 is beyond the 5 jobs")},
        {lines({done(1)}) + truncated, QStringLiteral("job \"j3.job\" (position 3 of the list) is in no report")},
        {lines({done(1), sameOutput}), QStringLiteral("the jobs \"j1.job\" and \"j3.job\" wrote the same output")},
        {lines({done(1)}) + QByteArray(recordLine(done(3))).replace(QByteArray(64, 'a'), QByteArray(64, 'g')) + '\n',
         QStringLiteral("shard-1, line 2: an output lacks its path, bytes or SHA-256")},
    };
    for (const auto& [shard1, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        const MergeResult result = merge(shard1);
        EXPECT_FALSE(result.complete());
        ASSERT_GE(result.problems.size(), 1);
        EXPECT_TRUE(result.problems.join(QLatin1Char('\n')).contains(problem))
            << result.problems.join(QLatin1Char('\n')).toStdString();
    }

    // The same cut line is followed by a full record of job 3, as a rerun leaves it: the job is
    // covered, and the cut line is only counted and its place kept.
    const MergeResult cut = merge(lines({done(1)}) + truncated + '\n' + lines({done(3)}));
    EXPECT_TRUE(cut.complete()) << "a line a killed run left is no problem: "
                                << cut.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cut.cutShortLines, 1);
    EXPECT_TRUE(cut.firstCutShort.endsWith(QLatin1String("shard-1, line 2"))) << cut.firstCutShort.toStdString();

    const MergeResult noShard1 =
        mergeReports(list, {shard0, QDir(dir.path()).filePath(QStringLiteral("none"))}, nullptr);
    EXPECT_EQ(noShard1.problemCount, 3) << "the unreadable report and the two jobs it would hold";
    EXPECT_TRUE(noShard1.problems.front().startsWith(QLatin1String("cannot open the report")));
}

TEST_F(MergeReports, TakesEachJobsLatestRecordWithTheFailuresBeforeIt) {
    std::vector<JobRecord> shard1{failedRecord(1, QStringLiteral("bad date")),
                                  failedRecord(3, QStringLiteral("first"))};
    // With MaxEarlierFailures at 10, job 3 fails twelve times: first, then failure 2 to failure
    // 12. The merge keeps the last ten, so failure 3 is the oldest one left, and first and failure
    // 2 are dropped.
    for (int i = 2; i <= MaxEarlierFailures + 2; ++i)
        shard1.push_back(failedRecord(3, QStringLiteral("failure %1").arg(i)));
    shard1.push_back(done(1));
    shard1.push_back(done(3));
    QBuffer merged;
    merged.open(QIODevice::WriteOnly);
    const MergeResult result = merge(lines(shard1), &merged);
    EXPECT_TRUE(result.complete()) << result.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.totals.done, 5);
    EXPECT_EQ(result.totals.failed, 0) << "failures superseded count no more";

    std::map<qint64, JobRecord> byPosition;
    for (const QByteArray& line : merged.data().split('\n'))
        if (!line.isEmpty())
            byPosition[parseRecordLine(line, QStringLiteral("merged")).position] =
                parseRecordLine(line, QStringLiteral("merged"));
    ASSERT_EQ(byPosition.size(), 5u) << "one record a job";
    EXPECT_EQ(byPosition[1].status, JobStatus::Done);
    ASSERT_EQ(byPosition[1].earlierFailures.size(), 1u);
    EXPECT_EQ(byPosition[1].earlierFailures[0].message, QStringLiteral("bad date"));
    EXPECT_DOUBLE_EQ(byPosition[1].earlierFailures[0].seconds, 0.5);
    const std::vector<EarlierFailure>& kept = byPosition[3].earlierFailures;
    ASSERT_EQ(kept.size(), std::size_t(MaxEarlierFailures)) << "the latest failures, no more";
    EXPECT_EQ(kept.front().message, QStringLiteral("failure 3"));
    EXPECT_EQ(kept.back().message, QStringLiteral("failure %1").arg(MaxEarlierFailures + 2));
    EXPECT_TRUE(byPosition[0].earlierFailures.empty());

    // A failure after the job was done is its state again.
    const MergeResult failedAgain = merge(lines({done(1), done(3), failedRecord(3, QStringLiteral("bad date"))}));
    // The latest record decides in both directions, so the success before it does not count.
    EXPECT_FALSE(failedAgain.complete());
    EXPECT_EQ(failedAgain.problemCount, 0);
    EXPECT_EQ(failedAgain.totals.failed, 1);
}

// Reports long enough to be parsed on several threads: each line is parsed by
// one thread, and what the merge takes stays in the reports' order.
TEST(MergeReportsInParallel, TakesEveryRecordInTheReportsOrder) {
    QTemporaryDir dir;
    constexpr qint64 Jobs = 3000;
    QByteArray list;
    for (qint64 position = 0; position < Jobs; ++position)
        list += QByteArray("j") + QByteArray::number(position) + ".job\n";
    QByteArray shards[2];
    QByteArray expected[2];
    for (qint64 position = 0; position < Jobs; ++position) {
        // Every 7th job failed first and was done on the rerun; its record
        // carries the failure.
        const QString job = QStringLiteral("j%1.job").arg(position);
        const QByteArray done =
            recordLine(doneRecord(position, job, QStringLiteral("out/j%1.pdf").arg(position))) + '\n';
        QByteArray& shard = shards[position % 2];
        // The failure has to be written before the success: in the other order the job would count
        // as failed.
        if (position % 7 == 0) shard += recordLine(failedRecord(position, QStringLiteral("bad date"))) + '\n';
        shard += done;
    }
    const QString reports[2] = {writeFile(dir, QStringLiteral("shard-0"), shards[0]),
                                writeFile(dir, QStringLiteral("shard-1"), shards[1])};
    QBuffer merged;
    merged.open(QIODevice::WriteOnly);
    const MergeResult result =
        mergeReports(writeFile(dir, QStringLiteral("list"), list), {reports[0], reports[1]}, &merged);
    EXPECT_TRUE(result.complete()) << result.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(result.totals.done, Jobs);

    const QList<QByteArray> lines = merged.data().split('\n');
    ASSERT_EQ(lines.size(), Jobs + 1) << "one record a job";
    for (qint64 i = 0; i < Jobs; ++i) {
        // Shard 0's jobs first, then shard 1's, each in its report's order.
        const qint64 position = i < Jobs / 2 ? 2 * i : 2 * (i - Jobs / 2) + 1;
        const JobRecord record = parseRecordLine(lines[i], QStringLiteral("merged"));
        ASSERT_EQ(record.position, position) << "line " << i;
        EXPECT_EQ(record.earlierFailures.size(), position % 7 == 0 ? 1u : 0u) << "position " << position;
    }
}

TEST_F(MergeReports, IsCompleteWithGivenUpJobsAndNamesTheShardsToRunAgain) {
    // Stamps a copy of the record with the shard of two that its position belongs to; done() and
    // failedRecord() leave the shard out.
    const auto inShard = [](JobRecord record) {
        record.shard = Shard{record.position % 2, 2};
        return record;
    };
    JobRecord givenUp = failedRecord(3, QStringLiteral("bad date"));
    givenUp.status = JobStatus::GivenUp;
    givenUp.attempts = 2;
    shard0 = writeFile(dir, QStringLiteral("shard-0"), lines({inShard(done(0)), inShard(done(2)), inShard(done(4))}));

    // Job 3 failed and was then given up. Its latest record is the given-up one, so the run counts
    // as complete and no shard is named. The count of two shards is taken from the records, as no
    // setting gives it.
    const MergeResult complete = merge(lines({inShard(done(1)), inShard(failedRecord(3, {})), inShard(givenUp)}));
    EXPECT_TRUE(complete.complete()) << complete.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(complete.totals.givenUp, 1);
    EXPECT_EQ(complete.shardCount, 2);
    ASSERT_EQ(complete.shards.size(), 2u);
    EXPECT_EQ(complete.shards[1].givenUp, 1);
    EXPECT_EQ(complete.shards[1].done, 1);
    EXPECT_EQ(complete.shards[0].done, 3);
    EXPECT_TRUE(complete.shardsToRunAgain().empty());

    struct Case {
        const char* name;
        QByteArray shard1;
        MergeSettings settings;
        std::vector<qint64> again;
        qint64 shardCount;
    };
    // Shards to run again can be named only when the shard count is known, from the records or
    // from the settings. In the third row the setting 2 places the missing job 3 in shard 1. In
    // the last row nothing gives a count, so it stays 0 and no shard is named, though the run is
    // incomplete.
    const Case cases[] = {
        {"a failure", lines({inShard(done(1)), inShard(failedRecord(3, {}))}), {}, {1}, 2},
        {"a job in no report", lines({inShard(done(1))}), {}, {1}, 2},
        {"reports without shards, --shards 2", lines({done(1)}), {2, false}, {1}, 2},
        {"reports without shards", lines({done(1)}), {}, {}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The report of shard 0 still carries its shard, which would give the count away, so the
        // last row replaces it with one that does not.
        if (row.shardCount == 0) shard0 = writeFile(dir, QStringLiteral("shard-0"), lines({done(0), done(2), done(4)}));
        const MergeResult result =
            mergeReports(list, {shard0, writeFile(dir, QStringLiteral("shard-1"), row.shard1)}, nullptr, row.settings);
        EXPECT_FALSE(result.complete());
        EXPECT_EQ(result.shardCount, row.shardCount);
        EXPECT_EQ(result.shardsToRunAgain(), row.again);
    }
}

TEST_F(MergeReports, NamesRecordsOfAnotherShardCount) {
    JobRecord other = done(1);
    // Position 1 does belong to shard 1/3, since 1 modulo 3 is 1; the problem is that the settings
    // say 2 shards.
    other.shard = Shard{1, 3};
    JobRecord misplaced = done(3);
    // 3 modulo 2 is 1, so position 3 cannot come from shard 0/2.
    misplaced.shard = Shard{0, 2};
    const MergeResult result = mergeReports(
        list, {shard0, writeFile(dir, QStringLiteral("shard-1"), lines({other, misplaced}))}, nullptr, {2, false});
    const QString problems = result.problems.join(QLatin1Char('\n'));
    EXPECT_TRUE(problems.contains(QLatin1String("line 1: written by the shard 1/3, but the run has 2 shards")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QLatin1String("line 2: position 3 is not in the shard 0/2 that wrote it")))
        << problems.toStdString();
}

TEST_F(MergeReports, StatusCountsEachShardWhileReportsAreStillBeingWritten) {
    JobRecord failed = failedRecord(3, QStringLiteral("bad date"));
    failed.shard = Shard{1, 2};
    // Job 3 failed, and the record of job 1 is cut, as if its writer were still at it, so job 1
    // counts as missing.
    const QString shard1 = writeFile(dir, QStringLiteral("shard-1"), lines({failed}) + recordLine(done(1)).chopped(20));
    const QString shard2 = QDir(dir.path()).filePath(QStringLiteral("shard-2")); // not started yet
    // The 0 leaves the shard count to the records, where the failed one says 1/2; true asks for
    // the status. A report not yet there and a job not yet recorded are then no problems.
    const MergeResult status = mergeReports(list, {shard0, shard1, shard2}, nullptr, {0, true});
    EXPECT_EQ(status.problemCount, 0) << status.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(status.complete());
    EXPECT_EQ(status.missing, 1);
    ASSERT_EQ(status.shards.size(), 2u);
    EXPECT_EQ(status.shards[0].done, 3);
    EXPECT_EQ(status.shards[1].failed, 1);
    EXPECT_EQ(status.shards[1].missing, 1);
    EXPECT_EQ(status.shardsToRunAgain(), std::vector<qint64>{1});

    const MergeResult merged = mergeReports(list, {shard0, shard1, shard2}, nullptr);
    EXPECT_EQ(merged.problemCount, 2) << "without --status: the report missing and the job in none";
}

TEST_F(MergeReports, ListsAFewProblemsAndCountsAll) {
    list = writeFile(dir, QStringLiteral("long-list"), QByteArray("j.job\n").repeated(100));
    const MergeResult result = mergeReports(list, {writeFile(dir, QStringLiteral("empty"), {})}, nullptr);
    // The empty report is no problem in itself: the 100 are the missing jobs, since a job is known
    // by its position and not by its name. The count goes on after the list of texts is full.
    EXPECT_EQ(result.problemCount, 100);
    EXPECT_EQ(result.problems.size(), MaxMergeProblems);
}

} // namespace
} // namespace slipforge::tools
