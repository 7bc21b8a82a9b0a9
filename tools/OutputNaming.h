#pragma once

#include "RenderOptions.h"

#include <QDir>
#include <QString>

namespace slipforge::tools {

// Names the output of each job of a call that writes into a folder. By
// default an output is named after its job file alone ("in/a/k1.job" gives
// "k1.pdf"); with --root DIR after the job's path below DIR, its folders
// mirrored ("DIR/a/k1.job" gives "a/k1.pdf"), so that jobs of the same name
// in different folders never share an output. With --hash-folders every
// output goes one folder deeper, into one of 256 folders named by the first
// two hex digits of the SHA-256 of its name ("3f/a/k1.pdf"), so that no
// folder holds millions of files.
class OutputNaming {
public:
    explicit OutputNaming(const RenderOptions& options);

    // The output of `jobFile` below the output folder, without the folder.
    // Throws UsageError for a job outside --root, and for an output named
    // like the files kept beside outputs (".slipforge-done", ".slipforge-run.json").
    QString relativeOutput(const QString& jobFile) const;
    // The output's path: the output folder joined with relativeOutput().
    QString output(const QString& jobFile) const;

    const QString& folder() const { return folder_; }

private:
    QString folder_;
    QString prefix_;    // the folder as outputs start with it, ending with "/"
    QString root_;      // absolute and clean, ending with "/"; empty without --root
    QString extension_; // ".pdf", ".json"; none for the stem of PNG pages
    bool hashFolders_ = false;
};

// The extension an output of the format is given; PNG page files add
// "-<n>.png" to a stem, which has none.
QString outputExtension(OutputFormat format);

} // namespace slipforge::tools
