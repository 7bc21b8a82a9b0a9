// A run split into shard lists: one call reads and checks the whole list and
// writes each shard's jobs into a file of its own; each shard then reads only
// that file, and refuses one that is damaged or belongs to another run.

#include "tests/app/RenderFixture.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::testing {
namespace {

constexpr int Jobs = 7;
constexpr int Shards = 3;

class ShardLists : public RenderProgramTest {
protected:
    void SetUp() override {
        QDir(work.path()).mkpath(QStringLiteral("in/a"));
        QDir(work.path()).mkpath(QStringLiteral("in/b"));
        for (int i = 0; i < Jobs; ++i)
            jobs << job(
                QStringLiteral("in/%1/k%2.job").arg(i % 2 ? QStringLiteral("b") : QStringLiteral("a")).arg(i / 2),
                confirmationJob(QStringLiteral("0")));
        writeList(jobs);
    }

    void writeList(const QStringList& paths) {
        QFile out(listFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QFile::encodeName(paths.join(QLatin1Char('\n')) + QLatin1Char('\n')));
    }

    QStringList runOptions() const {
        return {QStringLiteral("-o"),         out,
                QStringLiteral("--format"),   QStringLiteral("json"),
                QStringLiteral("--root"),     path(QStringLiteral("in")),
                QStringLiteral("--pictures"), QStringLiteral(SLIPFORGE_EXAMPLES_DIR "/pic")};
    }

    ProcessResult split(int shards = Shards, const QStringList& extra = {}) {
        return render(QStringList{QStringLiteral("--list"), listFile, QStringLiteral("--shards"),
                                  QString::number(shards), QStringLiteral("--split-list"), lists} +
                      runOptions() + extra);
    }

    QString shardList(int index) const { return QDir(lists).filePath(QStringLiteral("shard-%1.list").arg(index)); }

    ProcessResult renderShard(int index) {
        return render(QStringList{QStringLiteral("--shard-list"), shardList(index), QStringLiteral("--report"),
                                  path(QStringLiteral("report-%1").arg(index))} +
                      runOptions());
    }

    QStringList outputs() const {
        QStringList files;
        QDirIterator it(out, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(out).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    static QByteArray read(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    static void write(const QString& file, const QByteArray& bytes) {
        QFile target(file);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(bytes);
    }

    QStringList jobs;
    const QString listFile = path(QStringLiteral("list"));
    const QString lists = path(QStringLiteral("lists"));
    const QString out = path(QStringLiteral("out"));
};

TEST_F(ShardLists, EachShardRendersItsOwnJobsFromItsListAndTheMergeFindsThemAll) {
    const ProcessResult splitting = split();
    ASSERT_EQ(splitting.exitCode, 0) << splitting.standardError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral(".slipforge-run.json"))));
    EXPECT_TRUE(outputs().isEmpty()) << "a split renders nothing";
    QStringList reports;
    for (int shard = 0; shard < Shards; ++shard) {
        SCOPED_TRACE(shard);
        // Only the shard's own jobs, with their positions in the whole list.
        const QList<QByteArray> lines = read(shardList(shard)).split('\n');
        for (int line = 1; line < lines.size() - 1; ++line) {
            const QList<QByteArray> fields = lines[line].split('\t');
            ASSERT_EQ(fields.size(), 2);
            EXPECT_EQ(fields[0].toInt() % Shards, shard);
            EXPECT_EQ(QFile::decodeName(fields[1]), jobs[fields[0].toInt()]);
        }
        const ProcessResult rendered = renderShard(shard);
        EXPECT_EQ(rendered.exitCode, 0) << rendered.standardError.toStdString();
        reports << path(QStringLiteral("report-%1").arg(shard));
    }
    QStringList expected;
    for (const QString& job : jobs)
        expected << QDir(path(QStringLiteral("in")))
                        .relativeFilePath(job)
                        .replace(QLatin1String(".job"), QLatin1String(".json"));
    expected.sort();
    EXPECT_EQ(outputs(), expected);
    const ProcessResult merged =
        render(QStringList{QStringLiteral("--merge-reports"), QStringLiteral("--list"), listFile,
                           QStringLiteral("--manifest"), QDir(out).filePath(QStringLiteral(".slipforge-run.json"))} +
               reports);
    EXPECT_EQ(merged.exitCode, 0) << merged.standardOutput.toStdString() << merged.standardError.toStdString();

    // Split again for the same run (a resubmission): the same lists.
    const QByteArray first = read(shardList(1));
    ASSERT_EQ(split().exitCode, 0);
    EXPECT_EQ(read(shardList(1)), first);
}

// A split that cannot be the run leaves the lists of the run as they were.
TEST_F(ShardLists, ASplitThatIsRefusedLeavesTheRunsListsAlone) {
    ASSERT_EQ(split().exitCode, 0);
    const QByteArray before = read(shardList(0));
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList extra;
        const char* message;
    };
    const Case cases[] = {
        {"other options",
         [] {},
         {QStringLiteral("--dpi"), QStringLiteral("300"), QStringLiteral("--format"), QStringLiteral("png")},
         "it differs in"},
        {"a re-sorted list", [&] { writeList(QStringList(jobs.rbegin(), jobs.rend())); }, {}, "the job list"},
        {"a job named like a shard list",
         [&] { writeList(jobs + QStringList{QDir(lists).filePath(QStringLiteral("shard-9.list"))}); },
         {},
         "lies where a shard list will be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const ProcessResult result = split(Shards, c.extra);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
        EXPECT_EQ(read(shardList(0)), before);
        EXPECT_EQ(QDir(lists).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral(".slipforge-split.lock"), QStringLiteral("shard-0.list"),
                               QStringLiteral("shard-1.list"), QStringLiteral("shard-2.list")}));
        writeList(jobs);
    }

    // Two jobs of one output are refused before any list is written.
    writeList({jobs[0], jobs[0]});
    const ProcessResult clash =
        render(QStringList{QStringLiteral("--list"), listFile, QStringLiteral("--shards"), QStringLiteral("2"),
                           QStringLiteral("--split-list"), path(QStringLiteral("other"))} +
               QStringList{QStringLiteral("-o"), path(QStringLiteral("out2")), QStringLiteral("--format"),
                           QStringLiteral("json")});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_TRUE(clash.standardError.contains(QLatin1String("would both be written to")))
        << clash.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other/shard-0.list"))));
}

TEST_F(ShardLists, OneSplitAtATimeAndWhatAStoppedOneHidRemoved) {
    QDir(lists).mkpath(QStringLiteral(".slipforge-split-stopped"));
    write(QDir(lists).filePath(QStringLiteral(".slipforge-split-stopped/shard-0.list")), "half");
    const int lock =
        ::open(QFile::encodeName(QDir(lists).filePath(QStringLiteral(".slipforge-split.lock"))).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const ProcessResult blocked = split();
    EXPECT_EQ(blocked.exitCode, 2);
    EXPECT_TRUE(blocked.standardError.contains(QLatin1String("another call is writing the shard lists")))
        << blocked.standardError.toStdString();
    ::close(lock);
    const ProcessResult result = split(Jobs + 2); // more shards than jobs: some lists are empty
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(lists).filePath(QStringLiteral(".slipforge-split-stopped"))));
    EXPECT_EQ(QDir(lists).entryList({QStringLiteral("shard-*.list")}, QDir::Files).size(), Jobs + 2);
    const ProcessResult empty = renderShard(Jobs + 1);
    EXPECT_EQ(empty.exitCode, 0) << empty.standardError.toStdString();
    EXPECT_TRUE(outputs().isEmpty());
}

// A shard list that is damaged, cut short, not one at all, or of another run
// is refused before anything is rendered.
TEST_F(ShardLists, RefusesAShardListThatIsNotWholeOrNotOfThisRun) {
    ASSERT_EQ(split().exitCode, 0);
    const QByteArray good = read(shardList(1));
    const qsizetype headerEnd = good.indexOf('\n') + 1;
    const QByteArray header = good.left(headerEnd);
    const QByteArray body = good.mid(headerEnd);
    QByteArray otherSha = header; // the SHA-256 of another list
    const qsizetype sha = header.indexOf('\t', header.indexOf('\t', header.indexOf('\t') + 1) + 1) + 1;
    otherSha[sha] = otherSha[sha] == 'f' ? 'e' : 'f';
    QByteArray nul = good;
    nul.insert(good.lastIndexOf('/') + 1, '\0');
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray(), "is no shard list"},
        {"in/a/k0.job\n", "is no shard list"},
        {header, "cut short"},
        {header + body.left(body.size() - 3), "no position and job path"},
        {header + body + "4\t" + QFile::encodeName(jobs[4]) + '\n', "is not one of this shard's"},
        {header + body + "7\t" + QFile::encodeName(jobs[0]) + '\n', "is not one of this shard's"},
        {nul, "no position and job path"},
        {QByteArray(header).replace("1/3", "1/0"), "does not name a shard"},
        {otherSha + body, "differs in the job list"},
    };
    const QString damaged = path(QStringLiteral("damaged.list"));
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        write(damaged, bytes);
        const ProcessResult result = render(QStringList{QStringLiteral("--shard-list"), damaged} + runOptions());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(message))) << result.standardError.toStdString();
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    const ProcessResult fifo =
        render(QStringList{QStringLiteral("--shard-list"), path(QStringLiteral("fifo"))} + runOptions());
    EXPECT_EQ(fifo.exitCode, 2);
    EXPECT_TRUE(fifo.standardError.contains(QLatin1String("shard list"))) << fifo.standardError.toStdString();

    // A list of this run, into a folder without the run's manifest.
    const ProcessResult elsewhere =
        render({QStringLiteral("--shard-list"), shardList(1), QStringLiteral("-o"), path(QStringLiteral("elsewhere")),
                QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(elsewhere.exitCode, 2);
    EXPECT_TRUE(elsewhere.standardError.contains(QLatin1String("holds no run manifest")))
        << elsewhere.standardError.toStdString();
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(ShardLists, RefusesOptionsThatDoNotGoWithASplit) {
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("--list"), listFile, QStringLiteral("--split-list"), lists}, "--shards goes with"},
        {{QStringLiteral("--shards"), QStringLiteral("2"), QStringLiteral("--split-list"), lists, jobs[0]},
         "--split-list takes --list LIST and --shards N"},
        {{QStringLiteral("--list"), listFile, QStringLiteral("--shards"), QStringLiteral("2"),
          QStringLiteral("--split-list"), lists, QStringLiteral("--shard"), QStringLiteral("1/2")},
         "--split-list renders nothing"},
        {{QStringLiteral("--list"), listFile, QStringLiteral("--shards"), QStringLiteral("2")}, "--shards goes with"},
        {{QStringLiteral("--shard-list"), shardList(0), QStringLiteral("--list"), listFile},
         "--shard-list names a shard's jobs"},
        {{QStringLiteral("--shard-list"), shardList(0), jobs[0]}, "--shard-list names a shard's jobs"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = render(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(message))) << result.standardError.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(lists));
}

} // namespace
} // namespace slipforge::testing
