/*
 * Turns the slipforge-render command line into one RenderOptions, refuses combinations that cannot
 * run, and holds the help text. parseRenderOptions parses the arguments once, then fills the same
 * options object in stages: output and record settings, PDF settings, then batch, run, split and
 * retry options. Later stages test what earlier ones stored, so the order of these calls is part
 * of the checks. Problems found here are thrown as UsageError through usageError, and the first
 * one ends the parse. Files named on the command line are not opened here; only the --root folder
 * is looked up on disk.
 */
#include "RenderOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace slipforge::tools {

namespace {

constexpr int MinDpi = 36;
constexpr int MaxDpi = 600; // an A4 page at 600 dpi is already some 140 MB of pixels
constexpr int MaxJobs = 256;
constexpr int MaxRecordField = 9999;
// LAST counts characters; more than 127 could never fit a password's 127 bytes.
constexpr int MaxPasswordCharacters = 127;

// Never returns, so the code after a failed check can rely on the condition it tested.
[[noreturn]] void usageError(const QString& message) { throw UsageError(message.toStdString()); }

// A record setting given on the command line: one ASCII character that is no blank.
char recordCharacter(const QString& value, const char* option) {
    // The size is tested first, so value[0] is not touched when the value is empty. It counts
    // UTF-16 units, so a character outside the basic plane has size 2 and is refused as well.
    // "Blank" covers everything up to the space, which rules out a tab or another control
    // character as delimiter. What passes lies between 0x21 and 0x7F and fits a char unchanged.
    if (value.size() != 1 || value[0].unicode() <= u' ' || value[0].unicode() > 0x7F)
        usageError(QStringLiteral("%1 takes one single-byte (ASCII) character that is not a blank, not \"%2\"")
                       .arg(QLatin1String(option), value));
    return char(value[0].unicode());
}

// Reads a whole decimal number and accepts both ends of the range. Text such as "12x", an empty
// value or a number too large for an int leaves ok false and gets the same message as one out of
// range. The typed value is filled into the message last, so that a "%1" inside it is not taken
// for a placeholder.
int number(const QString& value, const char* option, int low, int high) {
    bool ok = false;
    const int result = value.toInt(&ok);
    if (!ok || result < low || result > high)
        usageError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                       .arg(QLatin1String(option))
                       .arg(low)
                       .arg(high)
                       .arg(value));
    return result;
}

// These options stand at file scope because the read functions below ask the parser about the same
// objects that parseRenderOptions adds to it. An option with a value name, such as FIELD[:LAST],
// takes a value; one without, such as --pdfa, is a plain switch. A new option must also be added
// to the list in parseRenderOptions, or the parser will refuse it as unknown.
const QCommandLineOption PdfA(QStringLiteral("pdfa"));
const QCommandLineOption Password(QStringLiteral("password"), {}, QStringLiteral("FIELD[:LAST]"));
const QCommandLineOption OwnerPasswordFile(QStringLiteral("owner-password-file"), {}, QStringLiteral("FILE"));
const QCommandLineOption MaxAttempts(QStringLiteral("max-attempts"), {}, QStringLiteral("K"));
const QCommandLineOption MergeShards(QStringLiteral("shards"), {}, QStringLiteral("N"));
const QCommandLineOption MergeStatus(QStringLiteral("status"));
constexpr int MaxAttemptsLimit = 1000;
constexpr int MaxShardCount = 1000000;

// The options of runs resumed again and again, and of their merge.
void readRetryOptions(const QCommandLineParser& parser, RenderOptions& options) {
    // The lowest number accepted for either count is 1, so the checks below can read a value above
    // 0 as "the option was given".
    if (parser.isSet(MaxAttempts))
        options.maxAttempts = number(parser.value(MaxAttempts), "--max-attempts", 1, MaxAttemptsLimit);
    if (parser.isSet(MergeShards))
        options.mergeShards = number(parser.value(MergeShards), "--shards", 1, MaxShardCount);
    options.mergeStatus = parser.isSet(MergeStatus);
    // Two rules in one condition. In a merge only --max-attempts is wrong. In any other call
    // --status is wrong, and --shards and --split-list must come together: --shards 4 alone
    // compares true with false and is refused, as is --split-list alone, while both or neither
    // compare equal and pass. This needs mergeReports and splitList, so it must run after
    // readBatchOptions and readSplitOptions.
    if (options.mergeReports ? options.maxAttempts > 0
                             : options.mergeStatus || (options.mergeShards > 0) != !options.splitList.isEmpty())
        usageError(QStringLiteral("--shards goes with --merge-reports or --split-list, --status with --merge-reports, "
                                  "--max-attempts with a rendering call"));
    // A split is given the options of its shards, and has no report.
    if (options.maxAttempts > 0 && options.report.isEmpty() && options.splitList.isEmpty())
        usageError(QStringLiteral("--max-attempts needs --report: a shard's report counts its jobs' failed attempts"));
}

// The archive and e-statement settings of a PDF. Encryption is refused with
// PDF/A, which forbids it, and with other formats, which have none.
void readPdfOptions(const QCommandLineParser& parser, RenderOptions& options) {
    options.pdfA = parser.isSet(PdfA);
    if (parser.isSet(Password)) {
        // split gives at least one part even for an empty value, so parts[0] exists. "7:4" means
        // the last 4 characters of field 7, and "7" leaves last at its default. "7:" has an empty
        // second part, which number refuses, and "7:4:1" has three parts and is refused here.
        const QStringList parts = parser.value(Password).split(QLatin1Char(':'));
        if (parts.size() > 2)
            usageError(QStringLiteral("--password takes FIELD or FIELD:LAST, not \"%1\"").arg(parser.value(Password)));
        OpenPassword password;
        password.field = number(parts[0], "--password FIELD", 1, MaxRecordField);
        if (parts.size() == 2) password.last = number(parts[1], "--password LAST", 1, MaxPasswordCharacters);
        options.password = password;
    }
    // Only the path is stored; reading the file and checking its content are left to others. An
    // owner password has a use only in an encrypted PDF, hence the need for --password.
    options.ownerPasswordFile = parser.value(OwnerPasswordFile);
    if (!options.ownerPasswordFile.isEmpty() && !options.password)
        usageError(QStringLiteral("--owner-password-file needs --password"));
    // Relies on options.format, so --format must have been read before this function is called.
    // Without --format the default format is what counts.
    if ((options.pdfA || options.password) && options.format != OutputFormat::Pdf)
        usageError(QStringLiteral("--pdfa and --password apply to PDF output only"));
    if (options.pdfA && options.password)
        usageError(QStringLiteral("--pdfa and --password cannot be combined: PDF/A forbids encryption"));
}

const QCommandLineOption Root(QStringLiteral("root"), {}, QStringLiteral("DIR"));
const QCommandLineOption HashFolders(QStringLiteral("hash-folders"));
const QCommandLineOption DryRun(QStringLiteral("dry-run"));
const QCommandLineOption Manifest(QStringLiteral("manifest"), {}, QStringLiteral("FILE"));
const QCommandLineOption SplitList(QStringLiteral("split-list"), {}, QStringLiteral("DIR"));
const QCommandLineOption ShardListOption(QStringLiteral("shard-list"), {}, QStringLiteral("FILE"));

// A run split into shard lists: one call writes them, each shard reads its own.
void readSplitOptions(const QCommandLineParser& parser, RenderOptions& options) {
    // Both stay empty when not given, and the checks here and in readRetryOptions take an empty
    // path as "not given".
    options.splitList = parser.value(SplitList);
    options.shardList = parser.value(ShardListOption);
    if (!options.splitList.isEmpty()) {
        // The message also asks for --shards, but that option has not been read yet at this point;
        // readRetryOptions checks it afterwards. --shard-list is tested with isSet, so it is
        // refused next to --split-list even when its value is empty.
        if (options.list.isEmpty() || options.mergeReports || parser.isSet(ShardListOption))
            usageError(QStringLiteral("--split-list takes --list LIST and --shards N"));
        // These fields were filled by readBatchOptions and readRunOptions, which must therefore
        // run first. A shard count of 1 is let through, since a single shard covers the whole
        // list.
        if (options.shard.count > 1 || options.skipDone || !options.report.isEmpty() || options.dryRun)
            usageError(QStringLiteral("--split-list renders nothing: it takes no --shard, --skip-done, --report "
                                      "or --dry-run"));
    }
    // The shard list already settles both which jobs to render and which shard they form, so any
    // second source for either is refused. Positional arguments count as job files here.
    if (!options.shardList.isEmpty() &&
        (!options.list.isEmpty() || !options.jobFiles.isEmpty() || options.shard.count > 1 || options.mergeReports))
        usageError(QStringLiteral("--shard-list names a shard's jobs and its shard: give no --list, --shard or "
                                  "job files with it"));
}

// Carries the batch options from parseRenderOptions, where they are local objects, to
// readBatchOptions. It holds references, so it must not outlive that call. It is filled by
// position and its members share one type: a changed order here without the same change in
// parseRenderOptions would still compile, and mix up the options.
struct BatchOptions {
    const QCommandLineOption& list;
    const QCommandLineOption& shard;
    const QCommandLineOption& skipDone;
    const QCommandLineOption& report;
    const QCommandLineOption& mergeReports;
};

// How outputs are named, and whether anything is written at all.
void readRunOptions(const QCommandLineParser& parser, RenderOptions& options) {
    options.root = parser.value(Root);
    options.hashFolders = parser.isSet(HashFolders);
    options.dryRun = parser.isSet(DryRun);
    options.manifest = parser.value(Manifest);
    // A merge names no outputs and renders nothing, so it leaves here, before the check that
    // refuses --manifest to the other calls. mergeReports must have been set by readBatchOptions.
    if (options.mergeReports) {
        if (parser.isSet(Root) || options.hashFolders || options.dryRun)
            usageError(QStringLiteral("--merge-reports takes no --root, --hash-folders or --dry-run"));
        return;
    }
    if (parser.isSet(Manifest)) usageError(QStringLiteral("--manifest goes with --merge-reports"));
    // The folder must exist at this moment. isSet is tested rather than the text, so that --root
    // with an empty value is refused instead of passing for no --root at all.
    if (parser.isSet(Root) && !QFileInfo(options.root).isDir())
        usageError(QStringLiteral("--root takes the folder that holds the jobs' folders; \"%1\" is no folder")
                       .arg(options.root));
}

void readBatchOptions(const QCommandLineParser& parser, const BatchOptions& batch, RenderOptions& options) {
    options.list = parser.value(batch.list);
    if (parser.isSet(batch.shard)) options.shard = parseShard(parser.value(batch.shard));
    options.skipDone = parser.isSet(batch.skipDone);
    options.report = parser.value(batch.report);
    options.mergeReports = parser.isSet(batch.mergeReports);
    // In a merge the positional arguments are the shards' report files, not jobs, although they
    // sit in jobFiles. That is why this branch wants both a list and positional arguments, and
    // returns before the check below that forbids having both.
    if (options.mergeReports) {
        if (options.list.isEmpty() || options.jobFiles.isEmpty())
            usageError(QStringLiteral("--merge-reports takes --list LIST and the report files of its shards"));
        if (parser.isSet(batch.shard) || options.skipDone || !options.report.isEmpty())
            usageError(QStringLiteral("--merge-reports takes no --shard, --skip-done or --report"));
        return;
    }
    // The case where neither is given is left to the end of parseRenderOptions, because a shard
    // list, not read yet, may still supply the jobs.
    if (!options.list.isEmpty() && !options.jobFiles.isEmpty())
        usageError(QStringLiteral("give the jobs either with --list or on the command line, not both"));
    // Uses options.format, which must be read by then.
    if (options.skipDone && options.format == OutputFormat::Png)
        usageError(QStringLiteral("--skip-done needs one output file a job (pdf or json); a PNG page set "
                                  "may be part-written when a run is killed"));
}

} // namespace

RenderOptions parseRenderOptions(const QStringList& arguments, int defaultJobs) {
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("OUT"));
    const QCommandLineOption format(QStringLiteral("format"), {}, QStringLiteral("FORMAT"));
    const QCommandLineOption delimiter(QStringLiteral("delimiter"), {}, QStringLiteral("C"));
    const QCommandLineOption quote(QStringLiteral("quote"), {}, QStringLiteral("C"));
    const QCommandLineOption pictures(QStringLiteral("pictures"), {}, QStringLiteral("DIR"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), {}, QStringLiteral("N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), {}, QStringLiteral("N"));
    const QCommandLineOption list(QStringLiteral("list"), {}, QStringLiteral("FILE"));
    const QCommandLineOption shard(QStringLiteral("shard"), {}, QStringLiteral("I/N"));
    const QCommandLineOption skipDone(QStringLiteral("skip-done"));
    const QCommandLineOption report(QStringLiteral("report"), {}, QStringLiteral("FILE"));
    const QCommandLineOption mergeReports(QStringLiteral("merge-reports"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({output,      format,       delimiter, quote,           pictures,
                       dpi,         jobs,         list,      shard,           skipDone,
                       report,      mergeReports, PdfA,      Password,        OwnerPasswordFile,
                       Root,        HashFolders,  DryRun,    Manifest,        MaxAttempts,
                       MergeShards, MergeStatus,  SplitList, ShardListOption, help,
                       version});

    // The parser takes the first entry for the program's name and skips it, so a name is put in
    // front of the arguments; without it the first real argument would be lost. parse only reports
    // a failure, where process would print it and end the program, so the caller keeps control of
    // the message and the exit status.
    if (!parser.parse(QStringList{QStringLiteral("slipforge-render")} + arguments)) usageError(parser.errorText());

    RenderOptions options;
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    // Help and version win over every check below, so "--help --dpi 5" shows the help. An unknown
    // option still fails before this. The options returned here are otherwise untouched; even jobs
    // has not been given defaultJobs.
    if (options.help || options.version) return options;

    options.output = parser.value(output);
    if (parser.isSet(format)) {
        // Lower case makes "PDF" as good as "pdf"; the error message shows the value as it was
        // typed.
        const QString name = parser.value(format).toLower();
        if (name == QLatin1String("pdf"))
            options.format = OutputFormat::Pdf;
        else if (name == QLatin1String("png"))
            options.format = OutputFormat::Png;
        else if (name == QLatin1String("json"))
            options.format = OutputFormat::Json;
        else
            usageError(QStringLiteral("--format takes pdf, png or json, not \"%1\"").arg(parser.value(format)));
    }
    if (parser.isSet(delimiter)) options.delimiter = recordCharacter(parser.value(delimiter), "--delimiter");
    if (parser.isSet(quote)) {
        // "@" stands for the double quotation mark, as on slipforge's command line.
        const char character = recordCharacter(parser.value(quote), "--quote");
        options.quote = character == '@' ? '"' : character;
    }
    options.pictureFolder = parser.value(pictures);
    if (parser.isSet(dpi)) options.dpi = number(parser.value(dpi), "--dpi", MinDpi, MaxDpi);
    // The range applies to a number given on the command line; defaultJobs is taken as the caller
    // passes it.
    options.jobs = parser.isSet(jobs) ? number(parser.value(jobs), "--jobs", 1, MaxJobs) : defaultJobs;
    // From here on the order matters: this call needs the format, readBatchOptions needs jobFiles
    // and the format, readRunOptions needs mergeReports, readSplitOptions needs what both of them
    // stored, and readRetryOptions needs the split list as well. Moving a call up would make its
    // checks test fields that are not filled yet.
    readPdfOptions(parser, options);
    options.jobFiles = parser.positionalArguments();
    readBatchOptions(parser, {list, shard, skipDone, report, mergeReports}, options);
    readRunOptions(parser, options);
    readSplitOptions(parser, options);
    readRetryOptions(parser, options);
    // A merge or a split cannot fail here, as each has already been made to name a list. What
    // remains is a rendering call with no jobs from any of the three sources.
    if (options.jobFiles.isEmpty() && options.list.isEmpty() && options.shardList.isEmpty())
        usageError(QStringLiteral("no job file given"));
    return options;
}

// The resolution limits are filled in from MinDpi and MaxDpi, so the help follows them. Other
// figures, such as the 127 bytes of a password, the 4 KiB of its file and the default of 150 dpi,
// are plain text and must be changed by hand along with the code. A percent sign followed by a
// digit anywhere in this text would be taken as a placeholder by arg.
QString renderUsage() {
    return QStringLiteral("Usage: slipforge-render [-o OUT] [--format pdf|png|json] [--delimiter C] [--quote C]\n"
                          "                        [--pictures DIR] [--dpi N] [--jobs N] [--shard I/N]\n"
                          "                        [--skip-done] [--report FILE [--max-attempts K]] [--root DIR]\n"
                          "                        [--hash-folders] [--dry-run]\n"
                          "                        [--pdfa | --password FIELD[:LAST] [--owner-password-file FILE]]\n"
                          "                        (JOB... | --list FILE | --shard-list FILE)\n"
                          "       slipforge-render --list FILE --shards N --split-list DIR [-o OUT] [OPTION...]\n"
                          "       slipforge-render --merge-reports --list FILE [--shards N] [--status]\n"
                          "                        [--manifest FILE] [-o MERGED] REPORT...\n"
                          "\n"
                          "Renders Slipforge job files without printing them and without deleting them.\n"
                          "\n"
                          "  -o, --output OUT  the output file for one job; a folder for several jobs (one\n"
                          "                    file per job, named after the job file). Default: the\n"
                          "                    current folder.\n"
                          "  --format FORMAT   pdf (default); png, one file OUT-<page>.png per page; json,\n"
                          "                    the generated pages with every item's name, box, text, font.\n"
                          "  --delimiter C     the records' field delimiter (default \",\").\n"
                          "  --quote C         the records' quote character (default '\"'; \"@\" also means '\"').\n"
                          "  --pictures DIR    the folder of banner and seal bitmaps (default: the \"pic\"\n"
                          "                    folder of the settings folder, see --check).\n"
                          "  --dpi N           resolution of PNG pages, %1 to %2 (default 150).\n"
                          "  --jobs N          render on N processes (default: the number of cores).\n"
                          "  --list FILE       render the jobs named in FILE, one path a line (\"-\":\n"
                          "                    standard input); -o then names a folder.\n"
                          "  --shard I/N       render only the jobs whose position in the list (from 0) is\n"
                          "                    I modulo N: N such calls render every job once.\n"
                          "  --split-list DIR  with --list FILE and --shards N: write the lists of the N\n"
                          "                    shards of a run into DIR, as DIR/shard-I.list, so that\n"
                          "                    each shard reads its own jobs, not the whole list; check\n"
                          "                    the list and write the run manifest into OUT (give the\n"
                          "                    options the shards will be given). Renders nothing.\n"
                          "  --shard-list FILE render the jobs of a shard list, as --list FILE --shard I/N\n"
                          "                    would; OUT must hold the run manifest --split-list wrote.\n"
                          "  --skip-done       skip a job whose output in place this call would write:\n"
                          "                    same job file and settings, output unchanged (pdf, json).\n"
                          "  --root DIR        name each output after its job's path below DIR, folders\n"
                          "                    mirrored under OUT (DIR/a/k1.job: OUT/a/k1.pdf), so that\n"
                          "                    jobs of one name in different folders never share an output.\n"
                          "  --hash-folders    put each output one folder deeper, in one of 256 folders\n"
                          "                    named by the first two hex digits of the SHA-256 of its name\n"
                          "                    (OUT/3f/a/k1.pdf): no folder holds millions of files.\n"
                          "  --dry-run         say for each job whether it would be rendered, skipped or\n"
                          "                    given up, and write nothing.\n"
                          "  --report FILE     add one JSON line per job to FILE as it ends (job, outputs\n"
                          "                    with bytes and SHA-256, status, pages, seconds, message)\n"
                          "                    and write the totals to standard error. Each run of a\n"
                          "                    shard adds to its report; one run at a time.\n"
                          "  --max-attempts K  give up a job that failed K times in the report: it is\n"
                          "                    recorded \"given-up\" and not rendered again.\n"
                          "  --merge-reports --list LIST [-o MERGED] REPORT...\n"
                          "                    check that the reports hold every job of LIST, take each\n"
                          "                    job's latest record, print the totals and the shards to\n"
                          "                    run again, and write the merged report.\n"
                          "  --shards N        (merge) the run's number of shards, for reports that do not\n"
                          "                    name it; (--split-list) the number of shard lists.\n"
                          "  --status          (merge) show each shard's progress and the whole run's;\n"
                          "                    writes nothing, reports may still be being written.\n"
                          "  --manifest FILE   (merge) the run manifest (OUT/.slipforge-run.json) the list\n"
                          "                    must match.\n"
                          "  --pdfa            write PDF/A-2b, for archives.\n"
                          "  --password FIELD[:LAST]\n"
                          "                    encrypt each PDF (AES-256) with the header record's field\n"
                          "                    FIELD, or its last LAST characters, as the password that\n"
                          "                    opens it; printing is allowed, changes are not. A job whose\n"
                          "                    password is blank or longer than 127 bytes in UTF-8 fails.\n"
                          "  --owner-password-file FILE\n"
                          "                    the owner password (which lifts the restrictions), from the\n"
                          "                    first line of FILE, a UTF-8 text file of at most 4 KiB that\n"
                          "                    only you should read; the password may have up to 127 bytes.\n"
                          "                    Default: a random one per file.\n"
                          "  --check [--pictures DIR]\n"
                          "                    alone: check the settings file, the pictures (of DIR when\n"
                          "                    given) and the fonts this program will use, and say what\n"
                          "                    is missing.\n"
                          "  -h, --help        show this help.\n"
                          "  --version         show the version.\n"
                          "\n"
                          "A call with --list writes the run manifest OUT/.slipforge-run.json (the list's\n"
                          "SHA-256 and length, the shard count, the options, settings and pictures) when\n"
                          "there is none; every later call into OUT must match it, or is refused: a rerun\n"
                          "cannot mix outputs made another way. Remove it to start another run in OUT.\n"
                          "\n"
                          "Job line 2 (print or preview) is ignored. Exit status, of a rendering call and\n"
                          "of the merge alike: 0 when every job is done (rendered, or already there);\n"
                          "1 when a job failed and may be tried again (its file name and message go to\n"
                          "standard error; the other jobs are still rendered), or reports that do not add\n"
                          "up; 2 for a command line that cannot be run, or a report another run is\n"
                          "writing; 3 when every job is done or given up, and at least one given up.\n")
        .arg(MinDpi)
        .arg(MaxDpi);
}

} // namespace slipforge::tools
