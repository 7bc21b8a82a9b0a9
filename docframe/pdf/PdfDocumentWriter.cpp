#include "PdfDocumentWriter.h"

#include "../EngineError.h"
#include "../FontFaces.h"
#include "PdfContent.h"
#include "PdfFile.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfPagePainter.h"
#include "PdfStructure.h"

#include <exception>
#include <vector>

namespace slipforge::docframe::pdf {

struct PdfDocumentWriter::State {
    State(QIODevice& device, PdfMetadata metadata) : metadata(std::move(metadata)), file(device) {}

    PdfMetadata metadata;
    PdfFile file;
    ObjectRef pageTree = file.reserve();
    std::vector<ObjectRef> pageObjects;
    FontFaces faces;
    PdfFonts fonts{file};
    PdfImages images{file, !metadata.pdfA};
    PdfStructure structure{file};
    PdfPagePainter painter{faces, fonts, images};
    bool finished = false;

    void writePage(const Page& page);
    void writeCatalog();
};

PdfDocumentWriter::PdfDocumentWriter(QIODevice& device, PdfMetadata metadata)
    : state_(std::make_unique<State>(device, std::move(metadata))) {}

PdfDocumentWriter::~PdfDocumentWriter() = default;

// The page's content goes to the file as it is painted; its dictionary
// follows, once the structure knows whether the page holds marked content.
void PdfDocumentWriter::State::writePage(const Page& page) {
    const ObjectRef pageObject = file.reserve();
    PdfContent content;
    PageResources resources;
    int bandPrinting = -1;
    for (const PageItem& item : page.items) {
        // Each band printing measured from its first item: the rows of a
        // table are written alike.
        if (item.bandPrinting != bandPrinting) {
            content.origin(item.box.top);
            bandPrinting = item.bandPrinting;
        }
        content.raw(structure.open(item, pageObject));
        painter.paint(item, content, resources);
        content.raw(structure.close(item));
    }
    // Compressed while the next page is generated.
    const ObjectRef contents = file.reserve();
    file.putStreamSoon(contents, {}, content.bytes());
    PdfDictionary dictionary;
    dictionary.set("Type", "/Page")
        .set("Parent", pdfReference(pageTree))
        .set("MediaBox", pdfArray({"0", "0", pdfNumber(PageWidthPt), pdfNumber(PageHeightPt)}))
        .set("Resources", resources.dictionary().text())
        .set("Contents", pdfReference(contents));
    // The page's entry in the parent tree, and tab order by structure.
    if (const std::optional<int> key = structure.endPage(pageObject))
        dictionary.set("StructParents", pdfInteger(*key)).set("Tabs", "/S");
    file.put(pageObject, dictionary.text());
    pageObjects.push_back(pageObject);
}

// The fonts are subset meanwhile: the last pages' streams are still
// compressing, and the structure and metadata are written.
void PdfDocumentWriter::State::writeCatalog() {
    fonts.startSubsets();
    PdfDictionary tree;
    tree.set("Type", "/Pages")
        .set("Kids", pdfReferenceArray(pageObjects))
        .set("Count", pdfInteger(static_cast<long long>(pageObjects.size())));
    file.put(pageTree, tree.text());

    PdfDictionary catalog;
    catalog.set("Type", "/Catalog").set("Pages", pdfReference(pageTree));
    structure.finish(catalog);
    const ObjectRef info = metadata.addTo(file, catalog);
    if (metadata.pdfA) addSrgbOutputIntent(file, catalog);
    file.writeCompressedStreams();
    fonts.finish();
    file.finish(file.add(catalog.text()), info);
}

void PdfDocumentWriter::addPage(const Page& page) {
    try {
        state_->writePage(page);
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& error) {
        throw EngineError(std::string("The PDF writer could not add a page: ") + error.what());
    }
}

int PdfDocumentWriter::pages() const { return static_cast<int>(state_->pageObjects.size()); }

void PdfDocumentWriter::finish() {
    State& s = *state_;
    if (s.finished) return;
    s.finished = true;
    try {
        if (s.pageObjects.empty()) s.writePage(Page{1, {}}); // a PDF shows at least one page, if a blank one
        s.writeCatalog();
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& error) {
        throw EngineError(std::string("The PDF writer could not finish: ") + error.what());
    }
}

} // namespace slipforge::docframe::pdf
