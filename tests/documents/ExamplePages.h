/*
 * Loads one example's job file, takes its first line as the type code that picks the document, and
 * generates that document into a collector whose pages the caller then owns. A type code without a
 * document ends in an exception, so the test fails instead of going on without pages.
 */
#pragma once

// The pages of an example job (examples/), generated the way slipforge-render
// does with the examples' pictures and settings.

#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "job/JobLines.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"

#include <QDir>

#include <stdexcept>
#include <vector>

namespace slipforge::testing {

using docframe::Page;
using docframe::PageCollector;

inline std::vector<Page> examplePages(const char* name) {
    const QDir Examples(QStringLiteral(SLIPFORGE_EXAMPLES_DIR));
    const job::JobLines lines =
        job::JobLines::load(Examples.filePath(QString::fromLatin1(name) + QStringLiteral(".job")).toStdString());
    const app::DocumentEntry* entry = app::findDocument(lines.line(1));
    if (!entry) throw std::runtime_error("no document for the example's type code");
    app::JobSettings settings;
    settings.pictureFolder = QDir(Examples.filePath(QStringLiteral("pic")));
    settings.footer = app::readFooterContacts(Examples.filePath(QStringLiteral("slipforge.ini")));
    const auto document = app::prepareDocument(*entry, lines, settings);
    PageCollector collector;
    generate(*document, collector);
    // A member of a local object is not moved out on return by itself; without the move the pages
    // would be copied.
    return std::move(collector.pages);
}

} // namespace slipforge::testing
