#pragma once

#include "documents/SlipDocument.h"

#include <memory>
#include <string_view>
#include <vector>

namespace slipforge::jobrun {

// The picture folder's files a document prints, by what they show.
struct PictureFiles {
    const char* banner;
    const char* seal; // nullptr for the confirmations, which print no seal
};

// One document the host can ask for by its type code (job line 1).
struct DocumentEntry {
    std::string_view typeCode;
    const char* title; // the document's name (UTF-8), for print job names
    std::unique_ptr<documents::SlipDocument> (*create)(documents::JobContext job);
    PictureFiles pictures;
};

// Every document of the system; the one place where documents are registered.
const std::vector<DocumentEntry>& dispatchTable();

// The entry whose type code equals job line 1 exactly (no blanks removed), or
// nullptr when the line selects no document.
const DocumentEntry* findDocument(std::string_view jobLine1);

} // namespace slipforge::jobrun
