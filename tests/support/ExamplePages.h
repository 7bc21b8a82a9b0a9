#pragma once

// The pages of an example job (examples/), generated the way slipforge-render
// does with the examples' pictures and settings.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "job/JobLines.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"

#include <QDir>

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

// An example job's document, prepared the way slipforge-render prepares it.
class ExampleDocument {
public:
    explicit ExampleDocument(const char* name)
        : lines_(job::JobLines::load(
              examplesFolder().filePath(QString::fromLatin1(name) + QStringLiteral(".job")).toStdString())) {
        const app::DocumentEntry* entry = app::findDocument(lines_.line(1));
        if (!entry) throw std::runtime_error("no document for the example's type code");
        app::JobSettings settings;
        settings.pictureFolder = QDir(examplesFolder().filePath(QStringLiteral("pic")));
        // The example settings, with which the golden dumps are made too.
        settings.footer = app::readFooterContacts(examplesFolder().filePath(QStringLiteral("slipforge.ini")));
        document_ = app::prepareDocument(*entry, lines_, settings);
    }

    const documents::SlipDocument& document() const { return *document_; }

private:
    static QDir examplesFolder() { return QDir(QStringLiteral(SLIPFORGE_EXAMPLES_DIR)); }

    job::JobLines lines_; // read by the document
    std::unique_ptr<documents::SlipDocument> document_;
};

inline std::vector<Page> examplePages(const char* name) {
    const ExampleDocument example(name);
    PageCollector collector;
    generate(example.document(), collector);
    return std::move(collector.pages);
}

} // namespace slipforge::testing
