#pragma once

#include "documents/SlipDocument.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace slipforge::app {

// A picture file of the picture folder and the picture elements it fills.
// Every element is cleared first; when the file exists it is loaded once and
// shared by all of them.
struct PictureSlot {
    const char* file;
    std::vector<const char*> elements;
};

// One document the host can ask for by its type code (job line 1).
struct DocumentEntry {
    std::string_view typeCode;
    const char* title;   // the document's name (UTF-8), for print job names
    std::unique_ptr<documents::SlipDocument> (*create)();
    PictureSlot banner;
    std::optional<PictureSlot> seal;   // none for the confirmations
};

// Every document of the system; the one place where documents are registered.
const std::vector<DocumentEntry>& dispatchTable();

// The entry whose type code equals job line 1 exactly (no blanks removed), or
// nullptr when the line selects no document.
const DocumentEntry* findDocument(std::string_view jobLine1);

} // namespace slipforge::app
