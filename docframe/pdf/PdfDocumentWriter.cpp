#include "PdfDocumentWriter.h"

#include "../EngineError.h"
#include "PdfContent.h"
#include "PdfFaces.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfPagePainter.h"
#include "PdfStreams.h"
#include "PdfStructure.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <stdexcept>

namespace slipforge::docframe::pdf {

namespace {

// Passes the writer's many small pieces on to the device in large blocks
// (files are opened unbuffered). A refused write stops the writer with an
// exception; finish() runs in qpdf's clean-up too, where an exception would
// end the process, so it only notes a refusal for failed() to tell.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device) : Pipeline("device", nullptr), device_(device) {}

    void write(unsigned char const* data, size_t length) override {
        if (failed_) return;
        block_.append(reinterpret_cast<const char*>(data), length);
        if (block_.size() >= BlockBytes && !flush()) throw std::runtime_error("the device refused the bytes");
    }
    void finish() override { flush(); }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t BlockBytes = 1 << 16;

    bool flush() {
        if (!failed_ && !block_.empty())
            failed_ = device_.write(block_.data(), qint64(block_.size())) != qint64(block_.size());
        block_.clear();
        return !failed_;
    }

    QIODevice& device_;
    std::string block_;
    bool failed_ = false;
};

} // namespace

struct PdfDocumentWriter::State {
    State(QIODevice& device, PdfMetadata metadata) : device(device), metadata(std::move(metadata)) {
        pdf.emptyPDF();
        pdf.setSuppressWarnings(true);
    }

    QIODevice& device;
    PdfMetadata metadata;
    QPDF pdf;
    PdfFaces faces;
    PdfFonts fonts{pdf};
    PdfImages images{pdf, !metadata.pdfA};
    PdfStructure structure{pdf};
    PdfPagePainter painter{faces, fonts, images};
    int pages = 0;
    bool finished = false;

    void writePage(const Page& page);
};

PdfDocumentWriter::PdfDocumentWriter(QIODevice& device, PdfMetadata metadata)
    : state_(std::make_unique<State>(device, std::move(metadata))) {}

PdfDocumentWriter::~PdfDocumentWriter() = default;

// The page joins the page tree before its items are painted: the structure
// refers to it from the marked content of each.
void PdfDocumentWriter::State::writePage(const Page& page) {
    try {
        QPDFObjectHandle pageObject = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        pageObject.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        pageObject.replaceKey("/MediaBox",
                              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, PageWidthPt, PageHeightPt)));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pageObject), false);
        PdfContent content;
        PageResources resources;
        for (const PageItem& item : page.items) {
            content.raw(structure.open(item, pageObject));
            painter.paint(item, content, resources);
            content.raw(structure.close(item));
        }
        pageObject.replaceKey("/Resources", resources.dictionary());
        pageObject.replaceKey("/Contents", flateStream(pdf, content.bytes()));
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& error) {
        throw EngineError(std::string("The PDF writer could not add a page: ") + error.what());
    }
}

void PdfDocumentWriter::addPage(const Page& page) {
    state_->writePage(page);
    ++state_->pages;
}

int PdfDocumentWriter::pages() const { return state_->pages; }

void PdfDocumentWriter::finish() {
    State& s = *state_;
    if (s.finished) return;
    s.finished = true;
    if (s.pages == 0) s.writePage(Page{1, {}}); // a PDF shows at least one page, if a blank one
    try {
        s.fonts.finish();
        s.structure.finish();
        s.metadata.addTo(s.pdf);
        if (s.metadata.pdfA) addSrgbOutputIntent(s.pdf);
        DevicePipeline output(s.device);
        QPDFWriter writer(s.pdf);
        writer.setOutputPipeline(&output);
        writer.setDeterministicID(true);
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.write();
        output.finish();
        if (output.failed()) throw std::runtime_error("the device refused the bytes");
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& error) {
        throw EngineError(std::string("The PDF writer could not finish: ") + error.what());
    }
}

} // namespace slipforge::docframe::pdf
