#pragma once

#include "JobList.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace slipforge::tools {

enum class OutputFormat { Pdf, Png, Json };

// Which header field opens an e-statement: the whole field, or its last
// `last` characters.
struct OpenPassword {
    int field = 0;
    int last = 0; // 0: the whole field
};

struct RenderOptions {
    QString output; // -o: a file for one job, a folder for several; empty: the current folder
    OutputFormat format = OutputFormat::Pdf;
    char delimiter = ',';
    char quote = '"';
    QString pictureFolder; // empty: the "pic" folder beside the program
    int dpi = 150;
    int jobs = 1;                         // worker processes
    bool pdfA = false;                    // --pdfa
    std::optional<OpenPassword> password; // --password FIELD[:LAST]
    QString ownerPasswordFile;            // --owner-password-file; empty: random per file
    QStringList jobFiles;
    // Batch runs: jobs from a list, one shard of them, resumed, reported.
    QString list;              // --list: a file of job paths, "-" standard input
    Shard shard;               // --shard I/N
    QString splitList;         // --split-list: write the shard lists of --shards N into this folder
    QString shardList;         // --shard-list: the jobs of one shard list, with its shard
    bool skipDone = false;     // --skip-done: a job whose output exists is finished
    QString report;            // --report: one JSON line a job
    int maxAttempts = 0;       // --max-attempts: a job that failed this often is given up; 0: never
    bool mergeReports = false; // --merge-reports: jobFiles are the reports to merge
    QString root;              // --root: outputs mirror the jobs' folders below it
    bool hashFolders = false;  // --hash-folders: outputs spread over 256 folders
    bool dryRun = false;       // --dry-run: say what would be done, write nothing
    QString manifest;          // --manifest: the run manifest the merge checks
    int mergeShards = 0;       // --shards (merge): the run's shard count; 0: from the reports
    bool mergeStatus = false;  // --status (merge): progress only, nothing written
    bool help = false;
    bool version = false;
};

// A command line that cannot be run; the message says what to change.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the command line (without the program name). `defaultJobs` is used
// when --jobs is not given. Throws UsageError.
RenderOptions parseRenderOptions(const QStringList& arguments, int defaultJobs);

QString renderUsage();

} // namespace slipforge::tools
