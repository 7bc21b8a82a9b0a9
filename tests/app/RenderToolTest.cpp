// slipforge-render run as a user runs it: the three output formats agree on
// the pages, several jobs go to one folder over worker processes, failing
// jobs are named while the others still render, and bad command lines are
// refused.

#include "tests/app/RenderFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

namespace slipforge::testing {
namespace {

// Drives the renderer as a separate process and judges it by its exit code, what it prints and the
// files it leaves behind. A test writes its job files first, runs the program on them, then reads
// the results back: JSON output shows the page count and the text or picture of named items, while
// PDFs are counted with pdfinfo. The exit codes expected here are 0 for success, 1 when a job
// failed and 2 when the command line is refused. The reading helpers report trouble as a value no
// good output gives, so a broken file fails the caller's comparison instead of crashing the test.
// Within a test the order of runs matters where a later run looks at what an earlier one wrote.
class RenderTool : public RenderProgramTest {
protected:
    static int pdfPages(const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        // waitForFinished is also false when pdfinfo could not be started, so a machine without it
        // gives -1 as well. Callers compare the result with a real page count or ask for more than
        // 0, and -1 fails both.
        if (!info.waitForFinished(30000) || info.exitCode() != 0) return -1;
        // pdfinfo pads its columns with blanks, so "Pages:" may be followed by several of them
        // before the number; the captured digits alone are converted.
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                               .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // An unreadable file, malformed JSON or a missing "pages" key all end as an empty array, so a
    // caller should check the size before it trusts a comparison between two counts.
    static QJsonArray jsonPages(const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("pages")).toArray();
    }

    // Finds the first item of that name on a page counted from 0. A page beyond the end reads as
    // an undefined value and so has no items, which gives the same empty object as an unknown
    // name; a text looked up in it is then the empty string.
    static QJsonObject item(const QJsonArray& pages, int page, const QString& name) {
        for (const auto& value : pages[page].toObject().value(QStringLiteral("items")).toArray())
            if (value.toObject().value(QStringLiteral("name")).toString() == name) return value.toObject();
        return {};
    }
};

// Renders one job three times, once for each format, and takes the page count in the JSON as the
// number the PDF and the PNG files must match.
TEST_F(RenderTool, FormatsAgreeOnThePagesAndLeaveTheJobInPlace) {
    const QString certificate = job(QStringLiteral("certificate.job"), certificateJob(60));

    ASSERT_EQ(render({QStringLiteral("-o"), path(QStringLiteral("c.pdf")), certificate}).exitCode, 0);
    ASSERT_EQ(render({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-o"),
                      path(QStringLiteral("c.json")), certificate})
                  .exitCode,
              0);
    // The format is joined with an equals sign here and passed as a separate argument above, so
    // both spellings are exercised. The low resolution keeps the pictures small.
    ASSERT_EQ(render({QStringLiteral("--format=png"), QStringLiteral("--dpi"), QStringLiteral("40"),
                      QStringLiteral("-o"), path(QStringLiteral("c.png")), certificate})
                  .exitCode,
              0);

    const int pages = int(jsonPages(path(QStringLiteral("c.json"))).size());
    // Also guards the comparisons below: an unreadable JSON file counts as 0 pages, which would
    // agree with a run that wrote no PNG files.
    EXPECT_GT(pages, 1) << "60 holdings fill more than one page";
    EXPECT_EQ(pdfPages(path(QStringLiteral("c.pdf"))), pages);
    // With PNG, the name given to -o is a pattern: c.png becomes c-1.png, c-2.png and so on, one
    // file a page.
    const QStringList pngs = QDir(work.path()).entryList({QStringLiteral("c-*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pngs.size(), pages);
    const QImage first(path(QStringLiteral("c-1.png")));
    // An A4 page is 210 by 297 mm, so at 40 dots an inch it measures 210 / 25.4 * 40 = 330.7 by
    // 467.7 pixels. The tolerance of 1 allows rounding either way. A picture that failed to load
    // has width 0 and fails here.
    EXPECT_NEAR(first.width(), 210 / 25.4 * 40, 1);
    EXPECT_NEAR(first.height(), 297 / 25.4 * 40, 1);
    EXPECT_TRUE(QFileInfo::exists(certificate));
}

TEST_F(RenderTool, RendersPreviewJobsAndFillsInLikeSlipforge) {
    // Output mode "1" (preview) is ignored; the fields land where slipforge puts them.
    const QString confirmation =
        job(QStringLiteral("personal.job"), confirmationJob(QStringLiteral("0"), QStringLiteral("1")));
    // No -o is given, so the output takes the base name of the job: personal.job gives
    // personal.json.
    const ProcessResult result = render({QStringLiteral("--format"), QStringLiteral("json"), confirmation});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QJsonArray pages = jsonPages(path(QStringLiteral("personal.json")));
    // Stops the test when the output is missing, since the item checks below would then complain
    // about empty texts and hide the cause.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(item(pages, 0, QStringLiteral("lblCustNameValue")).value(QStringLiteral("text")).toString(),
              CustomerName);
    EXPECT_EQ(item(pages, 0, QStringLiteral("lblPrintDateValue")).value(QStringLiteral("text")).toString(),
              QStringLiteral("2014/12/31"));
}

// The job is written with a semicolon between fields and a single quote around them, and the same
// two characters are passed as options. Finding the customer name in its label shows that the
// record was split with them.
TEST_F(RenderTool, TakesTheRecordSettingsFromItsOptions) {
    const QString confirmation = job(QStringLiteral("semicolons.job"),
                                     confirmationJob(QStringLiteral("4"), QStringLiteral("2"), {}, {';', '\''}));

    const ProcessResult result =
        render({QStringLiteral("--format=json"), QStringLiteral("--delimiter"), QStringLiteral(";"),
                QStringLiteral("--quote"), QStringLiteral("'"), confirmation});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonArray pages = jsonPages(path(QStringLiteral("semicolons.json")));
    EXPECT_EQ(item(pages, 0, QStringLiteral("lblCustNameValue")).value(QStringLiteral("text")).toString(),
              CustomerName);
}

TEST_F(RenderTool, PicturesComeFromTheFolderGiven) {
    const QString pictures = path(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    // The two bitmaps differ in size, so the width reported in the JSON tells which of them an
    // item received.
    writeBitmap(QDir(pictures).filePath(QStringLiteral("GMYEZMPH.bmp")), 756, 64);
    writeBitmap(QDir(pictures).filePath(QStringLiteral("GMYEZM.bmp")), 130, 130);
    const QString certificate = job(QStringLiteral("certificate.job"), certificateJob(2));

    const ProcessResult result =
        render({QStringLiteral("--format=json"), QStringLiteral("--pictures"), pictures, certificate});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QJsonArray pages = jsonPages(path(QStringLiteral("certificate.json")));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(item(pages, 0, QStringLiteral("QRImage3"))
                  .value(QStringLiteral("image"))
                  .toObject()
                  .value(QStringLiteral("width"))
                  .toInt(),
              756);
    // Counts over the whole document because the test does not fix the page the seals stand on. An
    // item that is absent, or present without an image, adds nothing, so the sum of 2 needs two
    // items that really carry a picture.
    int seals = 0;
    for (int page = 0; page < pages.size(); ++page)
        for (const char* name : {"QRImage1", "QRImage2"})
            if (item(pages, page, QLatin1String(name)).contains(QStringLiteral("image"))) ++seals;
    EXPECT_EQ(seals, 2);
}

TEST_F(RenderTool, ReadsTheFooterContactsBesideItself) {
    const QString folder = path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QStringLiteral("slipforge-render"));
    // The program is copied to a folder of its own so that a settings file can lie next to it
    // without touching the folder of the real one.
    ASSERT_TRUE(QFile::copy(Renderer, copy));
    QFile settings(QDir(folder).filePath(QStringLiteral("slipforge.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[footer]\nhotline=400-888-6666\nwebsite=www.chengchuan.example\n");
    // Closing writes out the buffered text; the renderer is another process and would otherwise
    // find an empty or partial file.
    settings.close();
    const QString confirmation = job(QStringLiteral("personal.job"), confirmationJob(QStringLiteral("0")));

    ASSERT_EQ(render({QStringLiteral("--format=json"), confirmation}, copy).exitCode, 0);
    const QJsonArray pages = jsonPages(path(QStringLiteral("personal.json")));
    // The expected text is the fixed caption followed by the hotline from the settings file, so it
    // checks both the lookup and the joining.
    EXPECT_EQ(item(pages, 0, QStringLiteral("QRLabel19")).value(QStringLiteral("text")).toString(),
              QStringLiteral("澄川基金客户服务热线：400-888-6666"));
    EXPECT_EQ(item(pages, 0, QStringLiteral("QRLabel20")).value(QStringLiteral("text")).toString(),
              QStringLiteral("公司网站：www.chengchuan.example"));
}

// The parameter is the number passed to --jobs.
class RenderToolProcesses : public RenderTool, public ::testing::WithParamInterface<int> {};

// Mixes three good jobs with three that fail in different ways: an unknown type code, a file that
// does not exist and a date that cannot be read. The expectations are the same for each parameter,
// so the number of workers must not change the outcome.
TEST_P(RenderToolProcesses, NamesEveryFailingJobAndStillRendersTheOthers) {
    // Replaces header field 43 by 2014AB31. Read as YYYYMMDD this gives year 2014, month AB and
    // day 31, which is why the message expected below quotes just 'AB'.
    const QStringList bad =
        confirmationJob(QStringLiteral("0"), QStringLiteral("2"), {{43, QStringLiteral("2014AB31")}});
    // The positions matter: the error texts below refer to entries 1, 3 and 4 of this list. The
    // entry for missing.job is a bare path with no file written for it.
    const QStringList jobs{
        job(QStringLiteral("personal.job"), confirmationJob(QStringLiteral("0"))),
        job(QStringLiteral("unknown.job"), {QStringLiteral("7")}),
        job(QStringLiteral("institutional.job"), confirmationJob(QStringLiteral("4"))),
        path(QStringLiteral("missing.job")),
        job(QStringLiteral("bad-date.job"), bad),
        job(QStringLiteral("certificate.job"), certificateJob(3)),
    };
    const QString out = path(QStringLiteral("out"));

    const ProcessResult result =
        render(QStringList{QStringLiteral("-o"), out, QStringLiteral("--jobs"), QString::number(GetParam())} + jobs);

    ASSERT_TRUE(result.finished);
    // A failed job gives 1, even though the other jobs were rendered; 2 is kept for command lines
    // that are refused.
    EXPECT_EQ(result.exitCode, 1);
    // Standard error is no terminal here: the failures and nothing else.
    const QStringList errors = result.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compares the whole list, order included. The messages must therefore come in the order of
    // the jobs on the command line, whichever worker meets its failure first, and any extra line,
    // such as progress output, breaks the match.
    EXPECT_EQ(errors,
              (QStringList{jobs[1] + QStringLiteral(": no document for type code \"7\" (job line 1 must be exactly "
                                                    "one of 0, 1, 2, 3, 4)"),
                           jobs[3] + QStringLiteral(": Cannot open file ") + jobs[3] +
                               QStringLiteral(": No such file or directory"),
                           jobs[4] + QStringLiteral(": 'AB' is not a valid integer value (job line 5, header record "
                                                    "field 43: the date, which must be written YYYYMMDD)")}));
    // More than 0 pages also rules out the -1 for a PDF that pdfinfo cannot read, so a truncated
    // file does not pass as rendered.
    for (const char* rendered : {"personal.pdf", "institutional.pdf", "certificate.pdf"})
        EXPECT_GT(pdfPages(QDir(out).filePath(QLatin1String(rendered))), 0) << rendered;
    // A failing job must leave no file under its output name, or a later look at the folder would
    // take it for done.
    for (const char* failed : {"unknown.pdf", "missing.pdf", "bad-date.pdf"})
        EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QLatin1String(failed)))) << failed;
    // Job files are input and must survive, for failed jobs as well as rendered ones. The missing
    // one is left out because it was not there to begin with.
    for (const QString& file : jobs) {
        if (!file.endsWith(QLatin1String("missing.job"))) {
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        }
    }
}

// One worker covers the plain sequence; 2 and 4 are both below the six jobs of the test, so some
// worker has to take more than one job.
INSTANTIATE_TEST_SUITE_P(RenderTool, RenderToolProcesses, ::testing::Values(1, 2, 4));

TEST_F(RenderTool, DrawsAProgressBarOnATerminalOnly) {
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty()) GTEST_SKIP() << "script(1) is missing";
    const QStringList jobs{job(QStringLiteral("a.job"), confirmationJob(QStringLiteral("0"))),
                           job(QStringLiteral("b.job"), {QStringLiteral("7")})};
    // script(1) gives the program a terminal and copies what it writes there.
    const QString command =
        QStringLiteral("%1 --jobs 1 -o %2 %3 %4").arg(Renderer, path(QStringLiteral("out")), jobs[0], jobs[1]);
    // The -e flag makes script return the exit code of the command, which the check for 1 relies
    // on, and /dev/null takes the transcript it would otherwise write to a file. The command is a
    // single string that a shell splits, so the paths put into it must hold no blanks.
    const ProcessResult result =
        runProcess(QStringLiteral("script"), {QStringLiteral("-qefc"), command, QStringLiteral("/dev/null")},
                   work.path(), headlessEnvironment(runtime.path()));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    // The failed job counts as finished: of two jobs one rendered and one failed, which gives 2/2
    // with 1 failed.
    EXPECT_TRUE(result.standardOutput.contains(QLatin1String("] 2/2 (1 failed)")))
        << result.standardOutput.toStdString();
    // On the terminal, standard output and standard error are one stream, so the failure message
    // is looked for in the output of script.
    EXPECT_TRUE(result.standardOutput.contains(jobs[1] + QLatin1String(": no document for type code")));
}

TEST_F(RenderTool, RefusesCommandLinesItCannotRun) {
    const QString confirmation = job(QStringLiteral("a.job"), confirmationJob(QStringLiteral("0")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    // Has the same base name as the first job but lies in another folder. Outputs are named after
    // the job, so both would become a.pdf, and the program must refuse the pair.
    const QString twin = QDir(path(QStringLiteral("other"))).filePath(QStringLiteral("a.job"));
    writeJob(twin, confirmationJob(QStringLiteral("0")));
    const QString list = path(QStringLiteral("list"));
    {
        QFile out(list);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QFile::encodeName(confirmation) + '\n');
    }
    // Pairs a command line with a fragment of the message it must cause, so wording around the
    // fragment can change freely. Some cases sit right on a limit: shards are numbered from 0, so
    // 2/2 is one past the last, and the curly quote is one character but more than one byte. Cases
    // that use the valid list or an existing job do so to leave just the one mistake to be
    // reported.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "no job file given"},
        {{QStringLiteral("--format"), QStringLiteral("gif"), confirmation}, "--format takes pdf, png or json"},
        {{QStringLiteral("--delimiter"), QStringLiteral(";;"), confirmation}, "--delimiter takes one single-byte"},
        {{QStringLiteral("--quote"), QStringLiteral("“"), confirmation}, "--quote takes one single-byte"},
        {{QStringLiteral("--dpi"), QStringLiteral("0"), confirmation}, "--dpi takes a whole number"},
        {{QStringLiteral("--jobs"), QStringLiteral("many"), confirmation}, "--jobs takes a whole number"},
        {{QStringLiteral("--colour"), confirmation}, "Unknown option 'colour'"},
        {{QStringLiteral("--pictures"), path(QStringLiteral("nowhere")), confirmation}, "does not exist"},
        {{confirmation, twin}, "would both be written to"},
        {{QStringLiteral("--list"), list, confirmation}, "either with --list or on the command line"},
        {{QStringLiteral("--list"), path(QStringLiteral("none"))}, "cannot open the job list"},
        {{QStringLiteral("--list"), work.path()}, "the job list"},
        {{QStringLiteral("--list"), list, QStringLiteral("--shard"), QStringLiteral("2/2")}, "--shard takes I/N"},
        {{QStringLiteral("--list"), list, QStringLiteral("--format=png"), QStringLiteral("--skip-done")},
         "--skip-done needs one output file a job"},
        {{QStringLiteral("--list"), list, QStringLiteral("--report"), path(QStringLiteral("no/folder/r"))},
         "cannot create the report"},
        {{QStringLiteral("--merge-reports"), path(QStringLiteral("r"))}, "--merge-reports takes --list"},
        {{QStringLiteral("--merge-reports"), QStringLiteral("--list"), list, QStringLiteral("--skip-done"),
          path(QStringLiteral("r"))},
         "--merge-reports takes no --shard"},
    };
    for (const auto& [arguments, message] : cases) {
        // All cases share the same checks, so a failure would not tell which one broke; the trace
        // adds the arguments to the message.
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessResult result = render(arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(message))) << result.standardError.toStdString();
    }
    // Refusal has to come before any rendering: after all these runs, several of them naming a
    // good job, the work folder holds no PDF.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
}

// A batch run as shards do it: each shard renders its part of one list and
// reports every job; run again with --skip-done it leaves what is there; the
// merge reconciles the reports with the list.
TEST_F(RenderTool, RendersAListInShardsResumesAndReconciles) {
    QStringList paths;
    // Job 2 has an unknown type code and fails on every run; the other four are one-page
    // confirmations.
    for (int i = 0; i < 5; ++i)
        paths << job(QStringLiteral("job-%1.job").arg(i),
                     i == 2 ? QStringList{QStringLiteral("7")} : confirmationJob(QStringLiteral("0")));
    const QString list = path(QStringLiteral("list"));
    {
        QFile out(list);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Puts a blank line after the second path and no newline after the last. Neither may
        // disturb the numbering: job-4 is expected at position 4 below, so blank lines are not
        // counted and the unfinished last line still is.
        out.write(QFile::encodeName(paths.mid(0, 2).join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                                    paths.mid(2).join(QLatin1Char('\n'))));
    }
    const QString out = path(QStringLiteral("out"));
    // Runs one of two shards. Both write into the same output folder but each has its own report,
    // and running a shard again uses the same report name, so the report read afterwards is that
    // of the latest run.
    const auto shard = [&](int index, const QStringList& more = {}) {
        return render(QStringList{QStringLiteral("--list"), list, QStringLiteral("--shard"),
                                  QStringLiteral("%1/2").arg(index), QStringLiteral("--jobs"), QStringLiteral("2"),
                                  QStringLiteral("-o"), out, QStringLiteral("--report"),
                                  path(QStringLiteral("report-%1").arg(index))} +
                      more);
    };
    // Reads a report, which holds one JSON object a line, into a map keyed by the base name of the
    // job, such as job-4. Two records for the same job would collapse into one entry.
    const auto records = [&](int index) {
        std::map<QString, QJsonObject> byJob;
        QFile in(path(QStringLiteral("report-%1").arg(index)));
        // An ASSERT cannot stand here, because it returns without a value and this lambda returns
        // a map.
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        for (const QByteArray& line : in.readAll().split('\n')) {
            // The text ends with a newline, so splitting it leaves an empty last piece that is no
            // record.
            if (line.isEmpty()) continue;
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            byJob[QFileInfo(record.value(QStringLiteral("job")).toString()).baseName()] = record;
        }
        return byJob;
    };

    // Shard 0 holds positions 0, 2 (the failing job) and 4; shard 1 holds 1 and 3.
    const ProcessResult first0 = shard(0);
    const ProcessResult first1 = shard(1);
    EXPECT_EQ(first0.exitCode, 1) << first0.standardError.toStdString();
    EXPECT_EQ(first1.exitCode, 0) << first1.standardError.toStdString();
    // Of the three jobs in this shard, 0 and 4 render one page each and 2 fails, hence 2 done, 1
    // failed and 2 pages. The newline in front makes sure the summary starts a line of its own.
    // The text stops before the elapsed time, which varies.
    EXPECT_TRUE(first0.standardError.contains(QStringLiteral(
        "\nslipforge-render: 3 jobs: 2 done (2 rendered, 0 already there), 1 failed; 2 pages rendered, ")))
        << first0.standardError.toStdString();
    EXPECT_TRUE(first0.standardError.contains(paths[2] + QStringLiteral(": no document for type code")));

    auto report = records(0);
    // Must hold before the lookups below, since the map's operator[] silently adds an empty record
    // for a name it does not find.
    ASSERT_EQ(report.size(), 3u);
    // A copy, not a reference: the map is replaced after the second run, and this first record is
    // still needed to compare the outputs.
    const QJsonObject done = report[QStringLiteral("job-4")];
    EXPECT_EQ(done.value(QStringLiteral("position")).toInt(), 4);
    EXPECT_EQ(done.value(QStringLiteral("job")).toString(), paths[4]);
    EXPECT_EQ(done.value(QStringLiteral("status")).toString(), QStringLiteral("done"));
    EXPECT_EQ(done.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_GT(done.value(QStringLiteral("seconds")).toDouble(), 0);
    const QJsonObject output = done.value(QStringLiteral("outputs")).toArray().at(0).toObject();
    QFile pdf(QDir(out).filePath(QStringLiteral("job-4.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Cleaning both paths removes differences in spelling, such as doubled slashes, that name the
    // same file.
    EXPECT_EQ(QDir::cleanPath(output.value(QStringLiteral("path")).toString()), QDir::cleanPath(pdf.fileName()));
    EXPECT_EQ(output.value(QStringLiteral("bytes")).toInteger(), bytes.size());
    // Size and hash are worked out again from the file on disk, so the report must describe the
    // finished file as it was left there.
    EXPECT_EQ(output.value(QStringLiteral("sha256")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    const QJsonObject failed = report[QStringLiteral("job-2")];
    EXPECT_EQ(failed.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    EXPECT_TRUE(
        failed.value(QStringLiteral("message")).toString().startsWith(QLatin1String("no document for type code")));
    EXPECT_TRUE(failed.value(QStringLiteral("outputs")).toArray().isEmpty());
    // Five jobs less the failed one: both shards together have filled the folder.
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 4);

    // Again, resumed: what is there stays untouched; the failed job is tried again.
    const QDateTime written = QFileInfo(pdf.fileName()).lastModified();
    // Takes away one finished output, so the resumed shard meets all three situations: job 0 has
    // to be rendered again, job 2 failed before and job 4 is still in place.
    ASSERT_TRUE(QFile::remove(QDir(out).filePath(QStringLiteral("job-0.pdf"))));
    const ProcessResult again = shard(0, {QStringLiteral("--skip-done")});
    EXPECT_EQ(again.exitCode, 1);
    report = records(0);
    EXPECT_EQ(report[QStringLiteral("job-0")].value(QStringLiteral("status")).toString(), QStringLiteral("done"));
    EXPECT_EQ(report[QStringLiteral("job-2")].value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(report[QStringLiteral("job-4")].value(QStringLiteral("status")).toString(), QStringLiteral("skipped"));
    // A skipped job must still report its path, size and hash exactly as when it was rendered, so
    // that the report of a resumed run is complete by itself.
    EXPECT_EQ(report[QStringLiteral("job-4")].value(QStringLiteral("outputs")), done.value(QStringLiteral("outputs")));
    // A new QFileInfo is built for this check because an existing one may return the time it has
    // cached.
    EXPECT_EQ(QFileInfo(pdf.fileName()).lastModified(), written);

    const QStringList merge{QStringLiteral("--merge-reports"), QStringLiteral("--list"), list, QStringLiteral("-o"),
                            path(QStringLiteral("merged"))};
    const ProcessResult merged =
        render(merge + QStringList{path(QStringLiteral("report-0")), path(QStringLiteral("report-1"))});
    EXPECT_EQ(merged.exitCode, 1) << "one job failed";
    EXPECT_EQ(merged.standardError, QString());
    // The reports merged are shard 0's second and shard 1's first. Jobs 0, 1 and 3 were rendered
    // in them, job 4 was already there and job 2 failed: 3 + 1 = 4 done, and 3 pages at one a job.
    EXPECT_TRUE(merged.standardOutput.startsWith(
        QLatin1String("5 jobs: 4 done (3 rendered, 1 already there), 1 failed; 3 pages rendered, ")))
        << merged.standardOutput.toStdString();
    QFile mergedFile(path(QStringLiteral("merged")));
    ASSERT_TRUE(mergedFile.open(QIODevice::ReadOnly));
    // One line for each job of the list, the failed one included, and the last line ends with a
    // newline too.
    EXPECT_EQ(mergedFile.readAll().count('\n'), 5);

    // Leaves out the report of shard 1, so jobs 1 and 3 are accounted for nowhere. The merge must
    // notice this from the list, as nothing in the remaining report hints at it.
    const ProcessResult gap = render(merge + QStringList{path(QStringLiteral("report-0"))});
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_TRUE(
        gap.standardError.contains(QStringLiteral("job \"%1\" (position 1 of the list) is in no report").arg(paths[1])))
        << gap.standardError.toStdString();

    // The list from standard input: the same jobs, the same shard.
    const ProcessResult piped =
        runProcess(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("\"$0\" --list - --shard 1/2 --skip-done -o \"$1\" --report \"$2\" < \"$3\""),
                    Renderer, out, path(QStringLiteral("report-piped")), list},
                   work.path(), headlessEnvironment(runtime.path()));
    // In the shell command, $0 is the program and $1 to $3 are the output folder, the report and
    // the list; quoting them keeps each path whole. Shard 1 was not touched since its first run,
    // so both its PDFs are found and nothing is rendered, which makes this exit code 0.
    EXPECT_EQ(piped.exitCode, 0) << piped.standardError.toStdString();
    EXPECT_TRUE(piped.standardError.contains(QLatin1String("2 jobs: 2 done (0 rendered, 2 already there)")))
        << piped.standardError.toStdString();
}

TEST_F(RenderTool, AnswersHelpAndVersion) {
    const ProcessResult help = render({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith(QLatin1String("Usage: slipforge-render")));
    const ProcessResult version = render({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // Compares the complete output, so the version must be one line with nothing before or after
    // it.
    EXPECT_EQ(version.standardOutput, QStringLiteral("slipforge-render %1\n").arg(QLatin1String(SLIPFORGE_VERSION)));
}

} // namespace
} // namespace slipforge::testing
