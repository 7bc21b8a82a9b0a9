#pragma once

#include "../Page.h"
#include "PdfMetadata.h"

#include <QIODevice>

#include <memory>

namespace slipforge::docframe::pdf {

// Writes a PDF of generated pages onto a device: each page's content stream
// is written as the page comes, so a long document is never held; finish()
// embeds the fonts' subsets and writes the structure, the metadata and the
// cross-reference stream, whose document ID is a digest of the content, so
// the same pages give the same bytes.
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
