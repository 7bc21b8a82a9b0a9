#pragma once

// The pages of an example job (examples/), generated the way slipforge-render
// does with the examples' pictures and settings.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace slipforge::testing {

using docframe::Page;
using docframe::PageCollector;

// The example jobs, by name without ".job".
inline const char* const ExampleJobs[] = {"fund-balance-certificate", "institutional-confirmation",
                                          "personal-confirmation", "plan-balance-certificate", "transaction-statement"};

// An example job's name as a test name ("personal_confirmation").
inline std::string exampleTestName(std::string job) {
    std::replace(job.begin(), job.end(), '-', '_');
    return job;
}

// An example job's document, prepared the way both programs prepare it.
class ExampleDocument {
public:
    explicit ExampleDocument(const char* name)
        : run_(jobrun::JobRun::open(
              QFile::encodeName(examplesFolder().filePath(QString::fromLatin1(name) + QStringLiteral(".job")))
                  .toStdString())) {
        if (!run_.choosesDocument()) throw std::runtime_error("no document for the example's type code");
        jobrun::JobSettings settings;
        settings.pictureFolder = QDir(examplesFolder().filePath(QStringLiteral("pic")));
        // The example settings, with which the golden dumps are made too.
        settings.footer = jobrun::readFooterContacts(examplesFolder().filePath(QStringLiteral("slipforge.ini")));
        run_.prepareDocument(settings);
    }

    const docframe::Report& document() const { return run_.document(); }

private:
    static QDir examplesFolder() { return QDir(QStringLiteral(SLIPFORGE_EXAMPLES_DIR)); }

    jobrun::JobRun run_;
};

inline std::vector<Page> examplePages(const char* name) {
    const ExampleDocument example(name);
    PageCollector collector;
    generate(example.document(), collector);
    return std::move(collector.pages);
}

} // namespace slipforge::testing
