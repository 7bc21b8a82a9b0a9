#pragma once

#include "../Page.h"
#include "PdfMetadata.h"

#include <QIODevice>

#include <memory>

namespace slipforge::docframe::pdf {

// Writes a PDF of generated pages onto a device: pages are turned into
// content streams as they come and held compressed; finish() embeds the
// fonts' subsets, adds the structure and metadata and writes the file in one
// pass, with object streams and a document ID that is a digest of the
// content, so the same pages give the same bytes.
class PdfDocumentWriter {
public:
    PdfDocumentWriter(QIODevice& device, PdfMetadata metadata);
    ~PdfDocumentWriter();
    PdfDocumentWriter(const PdfDocumentWriter&) = delete;
    PdfDocumentWriter& operator=(const PdfDocumentWriter&) = delete;

    void addPage(const Page& page);
    // Writes the file. Throws EngineError when it cannot be made or the
    // device refuses a byte.
    void finish();
    int pages() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe::pdf
