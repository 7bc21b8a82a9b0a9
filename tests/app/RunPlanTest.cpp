// How slipforge-render plans a batch before it renders anything: the name of
// each job's output, jobs that would share one (whatever shard they are in),
// the run manifest every call into one folder must match, and the dry run.

#include "tests/app/RenderFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace slipforge::testing {
namespace {

// Each test lays out job files and lists below the work folder, runs the renderer as a process of
// its own and judges it by exit code, messages and the files it leaves. Exit code 2 means that the
// call was refused as a whole, 1 that a job failed or a check found something missing, and 0 that
// all went well. A refusal should leave no output, so most tests look at the folder as well as the
// code.
class RunPlan : public RenderProgramTest {
protected:
    const QString pictures = QStringLiteral(SLIPFORGE_EXAMPLES_DIR "/pic");

    // A confirmation job at `name` below the work folder, its folders made.
    QString confirmation(const QString& name) {
        // Opening a file for writing creates no parent folders, so they come first. mkpath also
        // succeeds for a folder that is already there, which lets several jobs be put into one
        // folder in turn.
        QDir(work.path()).mkpath(QFileInfo(path(name)).path());
        return job(name, confirmationJob(QStringLiteral("0")));
    }

    // One job path to a line, the last line ended too, in the encoding the system uses for file
    // names. The file is flushed and closed when `out` goes out of scope, so the list is complete
    // before a renderer reads it. The open is checked with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QString writeList(const QString& name, const QStringList& jobs) {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QFile::encodeName(jobs.join(QLatin1Char('\n')) + QLatin1Char('\n')));
        return out.fileName();
    }

    // Every file below `folder`, relative to it, hidden ones included.
    QStringList filesBelow(const QString& folder) const {
        // Hidden entries count because the run's own records and manifest have names that begin
        // with a dot; without them a check that nothing was written would miss both. The iterator
        // promises no order, so the names are sorted to let two listings be compared. A folder
        // that does not exist gives an empty list, which the refusal test relies on. Only files
        // are listed, not the folders themselves.
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
};

// The folder --hash-folders should put in front of an output: the first byte of the SHA-256 of its
// relative path in UTF-8, as two lower-case hex digits, so one of 256 names from "00" to "ff". The
// path hashed is the output's, such as "a/k1.pdf", not the job's.
QString hashFolder(const QString& name) {
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).left(1).toHex());
}

// Both jobs are called k1 and would both become k1.pdf in a flat folder. With --root, the part of
// a job's path below the root is kept, so in/a/k1.job becomes a/k1.pdf and in/b/k1.job becomes
// b/k1.pdf.
TEST_F(RunPlan, NamesEachOutputSoThatJobsOfOneNameNeverShareIt) {
    const QString a = confirmation(QStringLiteral("in/a/k1.job"));
    const QString b = confirmation(QStringLiteral("in/b/k1.job"));
    const QString list = writeList(QStringLiteral("list"), {a, b});
    struct Case {
        const char* name;
        // A folder for each case: --hash-folders is among the options the run manifest holds a
        // folder to, so the second case would be refused in the first one's folder.
        const char* folder;
        QStringList options;
        QStringList outputs; // below the folder, records and manifest left out
    };
    const Case cases[] = {
        {"--root mirrors the jobs' folders",
         "mirrored",
         {QStringLiteral("--root"), path(QStringLiteral("in"))},
         {QStringLiteral("a/k1.pdf"), QStringLiteral("b/k1.pdf")}},
        {"--root and --hash-folders",
         "hashed",
         {QStringLiteral("--root"), path(QStringLiteral("in")), QStringLiteral("--hash-folders")},
         {hashFolder(QStringLiteral("a/k1.pdf")) + QStringLiteral("/a/k1.pdf"),
          hashFolder(QStringLiteral("b/k1.pdf")) + QStringLiteral("/b/k1.pdf")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QLatin1String(c.folder));
        const ProcessResult result = render(QStringList{QStringLiteral("--list"), list, QStringLiteral("-o"), out,
                                                        QStringLiteral("--pictures"), pictures} +
                                            c.options);
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        QStringList outputs = filesBelow(out).filter(QRegularExpression(QStringLiteral("\\.pdf$")));
        // The filter above looks only at how a path ends, so a record below .slipforge-done whose
        // name ends in .pdf would get through and be counted as an output.
        outputs.removeIf([](const QString& file) { return file.contains(QLatin1String(".slipforge-done")); });
        std::sort(outputs.begin(), outputs.end());
        // The expected names need sorting too: the hash in front decides their order, so b's
        // output may well come before a's.
        QStringList expected = c.outputs;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(outputs, expected);
    }
}

// Shards may run at the same time as separate processes, none of which sees what the others write.
// So each must check the whole list, not just its own part: with two shards, a at position 0
// belongs to shard 0 and b at position 1 to shard 1, yet both shards have to refuse, or each would
// write k1.pdf.
TEST_F(RunPlan, RefusesJobsThatWouldShareAnOutputBeforeRenderingAnyInAnyShard) {
    const QString a = confirmation(QStringLiteral("in/a/k1.job"));
    const QString b = confirmation(QStringLiteral("in/b/k1.job"));
    const QString other = confirmation(QStringLiteral("elsewhere/k2.job"));
    // Below --root this would be mirrored to .slipforge-done/k3.pdf, right among the run's own
    // records.
    const QString ownName = confirmation(QStringLiteral("in/.slipforge-done/k3.job"));
    const QString list = writeList(QStringLiteral("list"), {a, b});
    // Never created here. All cases can share it because each is refused, and the check at the end
    // of the loop would show a file left by any of them.
    const QString out = path(QStringLiteral("out"));
    struct Case {
        const char* name;
        QStringList arguments;
        // Every one of these must appear in the error output. For a clash that includes both jobs,
        // so that the user can find the pair and not just the second of them.
        QStringList messages;
    };
    const Case cases[] = {
        {"both in one call", {QStringLiteral("--list"), list}, {a, b, QStringLiteral("--root")}},
        {"shard 0 of 2",
         {QStringLiteral("--list"), list, QStringLiteral("--shard"), QStringLiteral("0/2")},
         {a, b, QStringLiteral("positions 0 and 1 of the list")}},
        {"shard 1 of 2",
         {QStringLiteral("--list"), list, QStringLiteral("--shard"), QStringLiteral("1/2")},
         {a, b, QStringLiteral("positions 0 and 1 of the list")}},
        {"shard 0 of 2 of the command line's jobs",
         {QStringLiteral("--shard"), QStringLiteral("0/2"), a, b},
         {a, b, QStringLiteral("positions 0 and 1")}},
        {"a job outside --root",
         {QStringLiteral("--root"), path(QStringLiteral("in")), a, other},
         {other, QStringLiteral("is not in the folder")}},
        {"an output named like the run's own files",
         {QStringLiteral("--root"), path(QStringLiteral("in")), ownName},
         {ownName, QStringLiteral("named like the files")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result =
            render(c.arguments + QStringList{QStringLiteral("-o"), out, QStringLiteral("--pictures"), pictures});
        EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
        for (const QString& message : c.messages)
            EXPECT_TRUE(result.standardError.contains(message)) << result.standardError.toStdString();
        EXPECT_EQ(filesBelow(out), QStringList{}) << "nothing is written before the plan holds";
    }
}

// The order of the calls matters: shard 0 writes the manifest, calls that differ from it in one
// respect are refused, and then shard 1 with the right arguments must still succeed. That last
// call also shows that the refusals left the manifest as it was.
TEST_F(RunPlan, EveryCallIntoAFolderMustMatchTheRunManifestOfItsFirst) {
    QStringList jobs;
    for (int i = 0; i < 4; ++i) jobs << confirmation(QStringLiteral("in/j%1.job").arg(i));
    const QString list = writeList(QStringLiteral("list"), jobs);
    const QString out = path(QStringLiteral("out"));
    // The shard pair stands last on purpose: run.mid(0, 6) keeps the list, output and picture
    // arguments, and a different --shard can then be appended.
    const QStringList run{QStringLiteral("--list"),     list,     QStringLiteral("-o"),      out,
                          QStringLiteral("--pictures"), pictures, QStringLiteral("--shard"), QStringLiteral("0/2")};

    const ProcessResult first = render(run);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    QFile manifestFile(QDir(out).filePath(QStringLiteral(".slipforge-run.json")));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    // The manifest counts the whole list, 4 jobs, although this call rendered only the two of
    // shard 0.
    EXPECT_EQ(manifest.value(QStringLiteral("list")).toObject().value(QStringLiteral("jobs")).toInt(), 4);
    EXPECT_EQ(manifest.value(QStringLiteral("shards")).toInt(), 2);
    const QJsonObject options = manifest.value(QStringLiteral("options")).toObject();
    EXPECT_EQ(options.value(QStringLiteral("format")).toString(), QStringLiteral("pdf"));
    EXPECT_FALSE(options.value(QStringLiteral("pictures")).toObject().isEmpty());

    // The folder exists but is empty, so what differs is the pictures and not whether the folder
    // can be found.
    const QString emptyPictures = path(QStringLiteral("no-pictures"));
    QDir(work.path()).mkpath(emptyPictures);
    // The same four jobs with the first two swapped, so only the order can give it away. Order
    // matters because shards go by position: shard 1 of 2 takes positions 1 and 3, which are j1
    // and j3 in the first list but j0 and j3 here. Together with shard 0 of the first list, j0
    // would be rendered twice and j1 never.
    const QString resorted = writeList(QStringLiteral("resorted"), {jobs[1], jobs[0], jobs[2], jobs[3]});
    struct Case {
        const char* name;
        QStringList arguments;
        const char* difference;
    };
    // Each case departs from the first call in the one thing its message must name. Going from
    // shard 0/2 to 1/2 is no departure: calls may take different shards, but must agree on how
    // many there are. A dry run is held to the manifest like a real one.
    const Case cases[] = {
        {"other pictures",
         {QStringLiteral("--list"), list, QStringLiteral("-o"), out, QStringLiteral("--pictures"), emptyPictures,
          QStringLiteral("--shard"), QStringLiteral("1/2")},
         "the pictures"},
        {"a list in another order",
         {QStringLiteral("--list"), resorted, QStringLiteral("-o"), out, QStringLiteral("--pictures"), pictures,
          QStringLiteral("--shard"), QStringLiteral("1/2")},
         "the job list"},
        {"another shard count", QStringList(run.mid(0, 6)) << QStringLiteral("--shard") << QStringLiteral("1/3"),
         "the shard count"},
        {"another option", QStringList(run) << QStringLiteral("--hash-folders"), "--hash-folders"},
        {"a dry run that differs",
         QStringList(run) << QStringLiteral("--format") << QStringLiteral("json") << QStringLiteral("--dry-run"),
         "--format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = render(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.difference))) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String(".slipforge-run.json")));
    }
    const ProcessResult second =
        render(QStringList(run.mid(0, 6)) << QStringLiteral("--shard") << QStringLiteral("1/2"));
    EXPECT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    // Two PDFs from each shard. The pattern is anchored at both ends, so it takes only files
    // directly in the folder and passes over the records in subfolders.
    EXPECT_EQ(filesBelow(out).filter(QRegularExpression(QStringLiteral("^j\\d\\.pdf$"))).size(), 4);

    // The merge takes the run's list only.
    const QString manifestPath = manifestFile.fileName();
    // The report none.jsonl does not exist either, so the exit code alone would not tell why the
    // merge stopped; the message checked below ties it to the list.
    const ProcessResult otherList = render({QStringLiteral("--merge-reports"), QStringLiteral("--list"), resorted,
                                            QStringLiteral("--manifest"), manifestPath, QStringLiteral("-o"),
                                            path(QStringLiteral("merged.jsonl")), path(QStringLiteral("none.jsonl"))});
    EXPECT_EQ(otherList.exitCode, 2) << otherList.standardError.toStdString();
    EXPECT_TRUE(otherList.standardError.contains(QLatin1String("is not the one the run manifest")))
        << otherList.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("merged.jsonl")))) << "nothing written for another list";
}

// What stands at the manifest's place may be something that must not simply be read: opening a
// FIFO waits for a writer that never comes, and /dev/zero has no end. Each call must therefore
// finish by itself, with a message that says what was found, and render nothing.
TEST_F(RunPlan, AManifestThatIsNoManifestStopsTheCallAtOnce) {
    const QString list = writeList(QStringLiteral("list"), {confirmation(QStringLiteral("in/j.job"))});
    struct Case {
        const char* name;
        std::function<void(const QString& manifest)> make;
        const char* message;
    };
    // A failed ASSERT leaves only this lambda, not the test. The file is closed on return, before
    // the renderer looks at it. The cases below hold this lambda by reference, so it has to be
    // declared ahead of them.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // The link is there because the kind of its target counts, not that of the link itself. The
    // last two are ordinary files: 100000 spaces hold no JSON value at all, and {"x": 1} is valid
    // JSON without anything a manifest needs.
    const Case cases[] = {
        {"a FIFO", [](const QString& m) { ASSERT_EQ(::mkfifo(QFile::encodeName(m).constData(), 0600), 0); }, "FIFO"},
        {"a folder", [](const QString& m) { ASSERT_TRUE(QDir().mkpath(m)); }, "folder"},
        {"a link to a device", [](const QString& m) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m)); },
         "device"},
        {"huge", [&](const QString& m) { write(m, QByteArray(100000, ' ')); }, "damaged"},
        {"other JSON", [&](const QString& m) { write(m, "{\"x\": 1}"); }, "damaged"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, out-1 to out-5, since what one case puts in the manifest's
        // place stays there. It is made first because neither mkfifo nor a link creates the folder
        // it goes into.
        const QString out = path(QStringLiteral("out-%1").arg(++number));
        ASSERT_TRUE(QDir().mkpath(out));
        c.make(QDir(out).filePath(QStringLiteral(".slipforge-run.json")));
        const ProcessResult result =
            render({QStringLiteral("--list"), list, QStringLiteral("-o"), out, QStringLiteral("--pictures"), pictures});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("j.pdf"))));
    }
}

TEST_F(RunPlan, RefusesARootOrManifestThatIsNoUsableFile) {
    const QString jobFile = confirmation(QStringLiteral("in/j.job"));
    const QString list = writeList(QStringLiteral("list"), {jobFile});
    // Nothing ever opens this FIFO for writing, so a renderer that opened it to read in the usual
    // way would hang. It serves both as a root and as a manifest.
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString out = path(QStringLiteral("out/"));
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
    };
    const QString root = QStringLiteral("--root");
    // Ends with --manifest so that each case can append the manifest's path and then a report's.
    // The report r.jsonl is never made; the expected messages show that it was the manifest that
    // stopped the call.
    const QStringList merge{QStringLiteral("--merge-reports"), QStringLiteral("--list"), list,
                            QStringLiteral("--manifest")};
    const Case cases[] = {
        {"--root is a FIFO", {root, fifo, QStringLiteral("-o"), out, jobFile}, "is no folder"},
        {"--root is a device", {root, QStringLiteral("/dev/null"), QStringLiteral("-o"), out, jobFile}, "is no folder"},
        {"--root is missing", {root, path(QStringLiteral("none")), QStringLiteral("-o"), out, jobFile}, "is no folder"},
        {"--root is the job file", {root, jobFile, QStringLiteral("-o"), out, jobFile}, "is no folder"},
        {"--manifest is a FIFO", QStringList(merge) << fifo << path(QStringLiteral("r.jsonl")), "FIFO"},
        {"--manifest is missing", QStringList(merge) << path(QStringLiteral("none")) << path(QStringLiteral("r.jsonl")),
         "cannot open the run manifest"},
        {"--manifest is the list", QStringList(merge) << list << path(QStringLiteral("r.jsonl")), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = render(c.arguments);
        ASSERT_TRUE(result.finished) << "no wait on a FIFO";
        EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out)) << "nothing written";
}

// One job is rendered for real first, so that there is a finished output to skip. Every later call
// is a dry run, and the folder's listing must be the same afterwards as before.
TEST_F(RunPlan, ADryRunSaysWhatEachJobWouldGetAndWritesNothing) {
    const QString done = confirmation(QStringLiteral("in/done.job"));
    const QString fresh = confirmation(QStringLiteral("in/fresh.job"));
    const QString out = path(QStringLiteral("out"));
    const QString report = path(QStringLiteral("report.jsonl"));
    ASSERT_EQ(
        render({QStringLiteral("-o"), out + QLatin1Char('/'), QStringLiteral("--pictures"), pictures, done}).exitCode,
        0);
    const QStringList before = filesBelow(out);

    const QString list = writeList(QStringLiteral("list"), {done, fresh});
    const QStringList dry{QStringLiteral("--list"),     list,     QStringLiteral("-o"),       out,
                          QStringLiteral("--pictures"), pictures, QStringLiteral("--report"), report,
                          QStringLiteral("--dry-run")};
    // Without --skip-done a finished job is rendered again, so both count as "to render". With it,
    // the same call gives 1 to render and 1 already done.
    const ProcessResult plain = render(dry);
    EXPECT_EQ(plain.exitCode, 0) << plain.standardError.toStdString();
    EXPECT_TRUE(plain.standardOutput.contains(QStringLiteral("render %1 -> ").arg(done)));
    EXPECT_TRUE(plain.standardOutput.contains(QStringLiteral("2 jobs: 2 to render, 0 already done, 0 to give up")))
        << plain.standardOutput.toStdString();

    const ProcessResult resumed = render(QStringList(dry) << QStringLiteral("--skip-done"));
    EXPECT_EQ(resumed.exitCode, 0) << resumed.standardError.toStdString();
    EXPECT_TRUE(resumed.standardOutput.contains(QStringLiteral("skip %1 (").arg(done)))
        << resumed.standardOutput.toStdString();
    EXPECT_TRUE(resumed.standardOutput.contains(QStringLiteral("render %1 -> ").arg(fresh)));
    EXPECT_TRUE(resumed.standardOutput.contains(QStringLiteral("2 jobs: 1 to render, 1 already done, 0 to give up")))
        << resumed.standardOutput.toStdString();

    EXPECT_EQ(filesBelow(out), before) << "no output, record or manifest";
    EXPECT_FALSE(QFileInfo::exists(report));
    // Makes sure that the folder is absent beforehand; otherwise the check after the dry run would
    // say nothing about what that run created.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("never"))));
    const ProcessResult newFolder =
        render({QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("never/")), done});
    EXPECT_EQ(newFolder.exitCode, 0) << newFolder.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("never")))) << "a dry run creates no folder";
    // `done` is a job file, so no folder can be made below it. The dry run has to notice this
    // without trying to create one.
    const ProcessResult blocked =
        render({QStringLiteral("--dry-run"), QStringLiteral("-o"), done + QStringLiteral("/sub/"), done});
    EXPECT_EQ(blocked.exitCode, 2) << "a dry run says what the run would refuse";
    EXPECT_TRUE(blocked.standardError.contains(QLatin1String("stands in its way")))
        << blocked.standardError.toStdString();
}

// The bad job has a single field, for which there is no document, so it fails on every attempt
// while the good one succeeds.
TEST_F(RunPlan, ADryRunNamesTheJobsItWouldGiveUpAndLeavesTheReportAlone) {
    const QString bad = job(QStringLiteral("bad.job"), {QStringLiteral("7")});
    const QString good = confirmation(QStringLiteral("good.job"));
    const QString report = path(QStringLiteral("report.jsonl"));
    const QStringList call{QStringLiteral("-o"),
                           path(QStringLiteral("out/")),
                           QStringLiteral("--pictures"),
                           pictures,
                           QStringLiteral("--report"),
                           report,
                           QStringLiteral("--max-attempts"),
                           QStringLiteral("2"),
                           bad,
                           good};
    // Failures add up across calls: after these two the bad job has reached --max-attempts 2. Each
    // call exits with 1 because one of its jobs failed, even though the other was rendered.
    for (int attempt = 1; attempt <= 2; ++attempt) EXPECT_EQ(render(call).exitCode, 1) << "attempt " << attempt;
    QFile in(report);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();

    // Exit code 0 although a job would be given up: the dry run reports on the plan, and the plan
    // itself holds.
    const ProcessResult dry = render(QStringList(call) << QStringLiteral("--dry-run") << QStringLiteral("--skip-done"));
    EXPECT_EQ(dry.exitCode, 0) << dry.standardError.toStdString();
    EXPECT_TRUE(
        dry.standardOutput.contains(QStringLiteral("give up %1 (failed 2 times: no document for type code").arg(bad)))
        << dry.standardOutput.toStdString();
    EXPECT_TRUE(dry.standardOutput.contains(QStringLiteral("skip %1").arg(good))) << dry.standardOutput.toStdString();
    EXPECT_TRUE(dry.standardOutput.contains(QStringLiteral("2 jobs: 0 to render, 1 already done, 1 to give up")))
        << dry.standardOutput.toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before) << "a dry run writes nothing into the report";
}

// A pipe cannot be rewound, yet the list is needed both for the check of all outputs and for the
// jobs of this shard. The first call tests the check across shards, the second the choice of jobs.
TEST_F(RunPlan, AListFromStandardInputIsReadTwiceLikeAFile) {
    const QString a = confirmation(QStringLiteral("in/a/k1.job"));
    const QString b = confirmation(QStringLiteral("in/b/k1.job"));
    const QString c = confirmation(QStringLiteral("in/c/k2.job"));
    // The word "sh" after the command becomes $0, so "$@" is exactly the jobs, and printf repeats
    // its format for each, giving one path to a line. The quotes keep paths with spaces whole. A
    // pipeline's exit status is that of its last command, here the renderer, so the exit codes
    // checked below are its own.
    const auto piped = [&](const QStringList& jobs, const QString& shard) {
        const QString command =
            QStringLiteral("printf '%s\\n' \"$@\" | \"%1\" --list - --shard %2 -o out/ --pictures \"%3\"")
                .arg(Renderer, shard, pictures);
        return render(QStringList{QStringLiteral("-c"), command, QStringLiteral("sh")} + jobs,
                      QStringLiteral("/bin/sh"));
    };
    // Shard 0 holds a and c; b, in shard 1, would share a's output.
    const ProcessResult clash = piped({a, b, c}, QStringLiteral("0/2"));
    EXPECT_EQ(clash.exitCode, 2) << clash.standardError.toStdString();
    EXPECT_TRUE(clash.standardError.contains(b)) << clash.standardError.toStdString();
    // Shard 1 of 2 takes position 1, which is c, so only k2.pdf appears; a at position 0 is left
    // to shard 0. The output folder is the same as in the refused call, whose list was different,
    // so this also depends on that call having left no manifest.
    const ProcessResult fine = piped({a, c}, QStringLiteral("1/2"));
    EXPECT_EQ(fine.exitCode, 0) << fine.standardError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out/k2.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/k1.pdf"))));
}

// The empty folder exists, so it is its lack of pictures that --check must notice. That gives exit
// code 1, not the 2 of a refused call, and the folder is named on standard output.
TEST_F(RunPlan, CheckLooksAtThePictureFolderARunWillBeGiven) {
    const QString empty = path(QStringLiteral("empty-pictures"));
    QDir(work.path()).mkpath(empty);
    const ProcessResult given = render({QStringLiteral("--check"), QStringLiteral("--pictures"), pictures});
    EXPECT_TRUE(given.standardOutput.contains(pictures)) << given.standardOutput.toStdString();
    const ProcessResult missing = render({QStringLiteral("--check"), QStringLiteral("--pictures"), empty});
    EXPECT_EQ(missing.exitCode, 1) << missing.standardOutput.toStdString();
    EXPECT_TRUE(missing.standardOutput.contains(empty)) << missing.standardOutput.toStdString();
}

} // namespace
} // namespace slipforge::testing
