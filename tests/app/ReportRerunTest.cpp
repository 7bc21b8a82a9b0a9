// A month-end run as an operator lives it: shards run again and again add to
// their reports, a job that keeps failing is given up, one run of a shard at a
// time, and the merge says where the run stands and which shards to run again.

#include "tests/app/RenderFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace slipforge::testing {
namespace {

// Gives every test a list of three jobs split over two shards, and helpers that agree on the same
// list, output folder and report paths. The reports stay in place between calls within a test, so
// what merge() and records() see depends on which shard() runs came before, and in what order.
class ReportRerun : public RenderProgramTest {
protected:
    void SetUp() override {
        // Shard 0/2 holds positions 0 and 2, shard 1/2 position 1; the job at 2 fails.
        QByteArray list;
        // The job at position 2 holds only the field "7", which the program refuses with "no
        // document for type code", so it fails on each try. The other two are complete
        // confirmations and succeed.
        for (int i = 0; i < 3; ++i)
            list += QFile::encodeName(
                        job(QStringLiteral("j%1.job").arg(i),
                            i == 2 ? QStringList{QStringLiteral("7")} : confirmationJob(QStringLiteral("0")))) +
                    '\n';
        // The destructor flushes and closes the file when SetUp returns, so the list is complete
        // on disk before a test starts the program.
        QFile out(listFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(list);
    }

    QString report(int shard) const { return path(QStringLiteral("report-%1").arg(shard)); }

    // Each call for the same index names the same report and output folder, which is what makes it
    // a rerun. With --skip-done, a job rendered by an earlier run counts as "already there"
    // instead of being rendered again.
    ProcessResult shard(int index, const QStringList& more = {}) {
        return render(QStringList{QStringLiteral("--list"), listFile, QStringLiteral("--shard"),
                                  QStringLiteral("%1/2").arg(index), QStringLiteral("--jobs"), QStringLiteral("1"),
                                  QStringLiteral("-o"), path(QStringLiteral("out")), QStringLiteral("--skip-done"),
                                  QStringLiteral("--report"), report(index)} +
                      more);
    }

    // Both reports are named even when a shard has not run yet. They follow `more` directly, so an
    // option in `more` that takes a value must bring it along.
    ProcessResult merge(const QStringList& more = {}) {
        return render(QStringList{QStringLiteral("--merge-reports"), QStringLiteral("--list"), listFile} + more +
                      QStringList{report(0), report(1)});
    }

    // Returns one object per line of the report, in file order. A line that is not valid JSON
    // becomes an empty object, and a report that cannot be opened fails the test and gives an
    // empty vector.
    std::vector<QJsonObject> records(int shard) const {
        std::vector<QJsonObject> all;
        QFile in(report(shard));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        for (const QByteArray& line : in.readAll().split('\n'))
            if (!line.isEmpty()) all.push_back(QJsonDocument::fromJson(line).object());
        return all;
    }

    // Set during construction, after the base class that provides path() and before SetUp writes
    // the file.
    const QString listFile = path(QStringLiteral("list"));
};

TEST_F(ReportRerun, GivesUpAJobAfterKFailuresAndEndsCompleteWithStatus3) {
    const QStringList twice{QStringLiteral("--max-attempts"), QStringLiteral("2")};
    // Shard 1 is finished first, so that shard 0 is the only one the merge can ask for again.
    ASSERT_EQ(shard(1).exitCode, 0);
    const ProcessResult first = shard(0, twice);
    EXPECT_EQ(first.exitCode, 1) << first.standardError.toStdString();
    const ProcessResult incomplete = merge();
    EXPECT_EQ(incomplete.exitCode, 1);
    EXPECT_TRUE(incomplete.standardOutput.endsWith(QLatin1String("\nshards to run again: 0\n")))
        << incomplete.standardOutput.toStdString();

    // This failure reaches the limit of 2, yet the run still ends with 1: the job is given up by
    // the next run, which finds two failures in the report.
    EXPECT_EQ(shard(0, twice).exitCode, 1) << "a second failure, not yet given up";
    const ProcessResult third = shard(0, twice);
    EXPECT_EQ(third.exitCode, 3) << third.standardError.toStdString();
    EXPECT_TRUE(
        third.standardError.contains(QStringLiteral("%1: given up after 2 failed attempts: no document for type code")
                                         .arg(path(QStringLiteral("j2.job")))))
        << third.standardError.toStdString();
    // Position 0 was rendered by the first run, so here it is the one "already there"; with the
    // given-up job at position 2 that makes both jobs of the shard.
    EXPECT_TRUE(third.standardError.contains(
        QLatin1String("2 jobs: 1 done (0 rendered, 1 already there), 0 failed, 1 given up;")))
        << third.standardError.toStdString();

    // Every run's records are there, in the order the runs wrote them.
    std::vector<QString> statuses;
    std::vector<int> attempts;
    for (const QJsonObject& record : records(0)) {
        EXPECT_EQ(record.value(QStringLiteral("shard")).toString(), QStringLiteral("0/2"));
        if (record.value(QStringLiteral("position")).toInt() != 2) continue;
        statuses.push_back(record.value(QStringLiteral("status")).toString());
        attempts.push_back(record.value(QStringLiteral("attempts")).toInt());
    }
    EXPECT_EQ(statuses,
              (std::vector<QString>{QStringLiteral("failed"), QStringLiteral("failed"), QStringLiteral("given-up")}));
    // The third record repeats the count 2, because giving up is not another attempt.
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 2}));
    // Three runs of two jobs each: a rerun appends its records and keeps the older ones.
    EXPECT_EQ(records(0).size(), 6u);

    const QString mergedFile = path(QStringLiteral("merged"));
    const ProcessResult complete = merge({QStringLiteral("-o"), mergedFile});
    EXPECT_EQ(complete.exitCode, 3) << complete.standardError.toStdString();
    EXPECT_FALSE(complete.standardOutput.contains(QLatin1String("shards to run again")));
    // The latest record of a job counts: position 1 was rendered in its only run, while position 0
    // was last seen as "already there".
    EXPECT_TRUE(complete.standardOutput.startsWith(
        QLatin1String("3 jobs: 2 done (1 rendered, 1 already there), 0 failed, 1 given up;")))
        << complete.standardOutput.toStdString();
    QFile merged(mergedFile);
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    int givenUp = 0;
    // The empty piece after the last newline parses to an object without a status, so the check
    // below skips it.
    for (const QByteArray& line : merged.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value(QStringLiteral("status")).toString() != QLatin1String("given-up")) continue;
        ++givenUp;
        EXPECT_EQ(record.value(QStringLiteral("earlier_failures")).toArray().size(), 2) << line.toStdString();
    }
    // Without this count, a merged file lacking the given-up job would pass, since the loop would
    // check nothing.
    EXPECT_EQ(givenUp, 1);

    // A given-up job counts as settled: shard 0 has 1 done and 1 given up out of 2, hence 100.0%,
    // but the exit code stays 3.
    const ProcessResult status = merge({QStringLiteral("--status")});
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_EQ(status.standardOutput,
              QStringLiteral("shard 0/2: 2 jobs: 1 done, 1 given up, 0 failed, 0 missing (100.0%)\n"
                             "shard 1/2: 1 jobs: 1 done, 0 given up, 0 failed, 0 missing (100.0%)\n"
                             "all shards: 3 jobs: 2 done, 1 given up, 0 failed, 0 missing (100.0%)\n"));

    EXPECT_EQ(shard(0).exitCode, 1) << "without --max-attempts the job is tried again";
}

TEST_F(ReportRerun, RefusesASecondRunOfAShardWhileTheFirstWritesItsReport) {
    ASSERT_EQ(shard(1).exitCode, 0);
    const QByteArray before = [&] {
        QFile in(report(1));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    // The lock a running shard holds on its report.
    const int held = ::open(QFile::encodeName(report(1)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file, so it holds against the program started below until
    // `held` is closed. LOCK_NB makes the test fail at once instead of hanging if the lock is
    // taken.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const ProcessResult second = shard(1);
    ::close(held);
    // A refused run ends with 2, distinct from the 1 of a run in which a job failed.
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_TRUE(second.standardError.contains(
        QStringLiteral("the report \"%1\" is being written by another run of this shard; wait for it to end or stop it")
            .arg(report(1))))
        << second.standardError.toStdString();
    QFile after(report(1));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the refused run wrote nothing";
    EXPECT_EQ(shard(1).exitCode, 0) << "once the first run has ended";
}

TEST_F(ReportRerun, StatusShowsEachShardWhileTheRunGoesOnAndWritesNothing) {
    ASSERT_EQ(shard(1).exitCode, 0);
    const ProcessResult status = merge({QStringLiteral("--status")});
    EXPECT_EQ(status.exitCode, 1);
    EXPECT_EQ(status.standardError, QString()) << "a shard not started yet is no problem";
    // Shard 0 has no report, so both its jobs count as missing; overall 1 of 3 jobs is done, hence
    // 33.3%.
    EXPECT_EQ(status.standardOutput,
              QStringLiteral("shard 0/2: 2 jobs: 0 done, 0 given up, 0 failed, 2 missing (0.0%)\n"
                             "shard 1/2: 1 jobs: 1 done, 0 given up, 0 failed, 0 missing (100.0%)\n"
                             "all shards: 3 jobs: 1 done, 0 given up, 0 failed, 2 missing (33.3%)\n"
                             "shards to run again: 0\n"));
    EXPECT_FALSE(QFileInfo::exists(report(0)));

    // The same state without --status: the absent report is now an error on standard error, but
    // the merge still goes on to name the shard to run again.
    const ProcessResult merged = merge();
    EXPECT_EQ(merged.exitCode, 1);
    EXPECT_TRUE(merged.standardError.contains(QLatin1String("cannot open the report")))
        << merged.standardError.toStdString();
    EXPECT_TRUE(merged.standardOutput.endsWith(QLatin1String("shards to run again: 0\n")))
        << merged.standardOutput.toStdString();
}

TEST_F(ReportRerun, RefusesRetryOptionsWhereTheyDoNotApply) {
    // Each case pairs a full command line with a part of the message it must give. The table is
    // local to the test because it uses the fixture's paths.
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("--list"), listFile, QStringLiteral("--max-attempts"), QStringLiteral("2")},
         "--max-attempts needs --report"},
        {{QStringLiteral("--list"), listFile, QStringLiteral("--report"), report(0), QStringLiteral("--max-attempts"),
          QStringLiteral("0")},
         "--max-attempts takes a whole number from 1"},
        {{QStringLiteral("--list"), listFile, QStringLiteral("--status")}, "--status with --merge-reports"},
        {{QStringLiteral("--merge-reports"), QStringLiteral("--list"), listFile, QStringLiteral("--shards"),
          QStringLiteral("0"), report(0)},
         "--shards takes a whole number from 1"},
        {{QStringLiteral("--merge-reports"), QStringLiteral("--list"), listFile, QStringLiteral("--max-attempts"),
          QStringLiteral("2"), report(0)},
         "--max-attempts with a rendering call"},
        {{QStringLiteral("--merge-reports"), QStringLiteral("--list"), listFile, QStringLiteral("--status"),
          QStringLiteral("-o"), path(QStringLiteral("merged")), report(0)},
         "--status writes nothing"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = render(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(message))) << result.standardError.toStdString();
    }
    // The refusals come before any output: neither the report nor the merged file named in the
    // cases was created.
    EXPECT_FALSE(QFileInfo::exists(report(0)));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("merged"))));
}

} // namespace
} // namespace slipforge::testing
