#include "Generator.h"

#include "ElementItems.h"

namespace slipforge::docframe {

namespace {

// Band heights are summed in floating point; a band as tall as the room left,
// give or take that noise, still fits.
constexpr double FitToleranceMm = 1e-6;

const Band* firstOfKind(const Report& report, BandKind kind) {
    for (const auto& band : report.bands())
        if (band->kind() == kind) return band.get();
    return nullptr;
}

// Lays the bands of one generation out page by page and hands each page to
// the sink as soon as it is closed.
class Paginator {
public:
    Paginator(const Report& report, const Fill& fill, PageSink& sink)
        : report_(report), fill_(fill), sink_(sink), pageHeader_(firstOfKind(report, BandKind::PageHeader)),
          title_(firstOfKind(report, BandKind::Title)), columnHeader_(firstOfKind(report, BandKind::ColumnHeader)),
          pageFooter_(firstOfKind(report, BandKind::PageFooter)) {}

    int run() {
        // The page header is the first band to print and opens page 1; without
        // one, the first band that prints does.
        if (pageHeader_) openPage();
        if (title_) printBand(*title_);
        for (const auto& band : report_.bands())
            if (band->kind() == BandKind::SubDetail) printSection(static_cast<const SubDetailBand&>(*band));
        if (!pageOpen_) openPage();
        closePage();
        return page_.number;
    }

private:
    // A section: header once, a row per data set row (or one empty row), footer once.
    void printSection(const SubDetailBand& subDetail) {
        if (subDetail.headerBand()) printBand(*subDetail.headerBand());
        RowSource* rows = fill_.rows(subDetail);
        if (rows) rows->first();
        if (!rows || rows->atEnd()) {
            printBand(subDetail);
        } else {
            for (; !rows->atEnd(); rows->next()) printBand(subDetail, rows);
        }
        if (subDetail.footerBand()) printBand(*subDetail.footerBand());
    }

    void printBand(const Band& band, const RowSource* rows = nullptr) {
        if (!allowedToPrint(band)) return;
        if (!pageOpen_)
            openPage();
        else if (band.forceNewPage() && band.kind() != BandKind::Title)
            breakPage();
        // A band taller than a whole page prints on its fresh page and runs into
        // the footer, rather than opening blank pages forever.
        if (band.height() > roomLeft() + FitToleranceMm && !atTopOfPage_) breakPage();
        place(band, top_, rows);
        top_ += band.height();
        atTopOfPage_ = false;
    }

    bool allowedToPrint(const Band& band) const { return band.printsWith(fill_); }

    double footerHeight() const { return pageFooter_ ? pageFooter_->height() : 0.0; }
    double roomLeft() const { return PageGeometry::ContentBottom - footerHeight() - top_; }

    void openPage() {
        page_ = Page{page_.number + 1, {}};
        // Pages of one report hold about as many items as the one before.
        page_.items.reserve(lastPageItems_);
        pageOpen_ = true;
        top_ = PageGeometry::MarginTop;
        printPageTop(pageHeader_);
        if (page_.number > 1) printPageTop(columnHeader_);
        atTopOfPage_ = true;
    }

    void printPageTop(const Band* band) {
        if (!band || !allowedToPrint(*band)) return;
        place(*band, top_, nullptr);
        top_ += band->height();
    }

    void closePage() {
        if (pageFooter_ && allowedToPrint(*pageFooter_))
            place(*pageFooter_, PageGeometry::ContentBottom - pageFooter_->height(), nullptr);
        const int number = page_.number;
        lastPageItems_ = page_.items.size();
        sink_.addPage(std::move(page_));
        page_ = Page{number, {}};
        pageOpen_ = false;
    }

    void breakPage() {
        closePage();
        openPage();
    }

    void place(const Band& band, double top, const RowSource* rows) {
        const double left = PageGeometry::MarginLeft;
        const std::size_t first = page_.items.size();
        page_.items.push_back(bandBackgroundItem(band, left, top));
        for (const auto& element : band.elements())
            if (element->enabled()) page_.items.push_back(elementItem(*element, fill_, rows, left, top));
        ++bandPrintings_;
        for (std::size_t i = first; i < page_.items.size(); ++i) {
            page_.items[i].bandPrinting = bandPrintings_;
            page_.items[i].language = band.language();
        }
    }

    const Report& report_;
    const Fill& fill_;
    PageSink& sink_;
    const Band* const pageHeader_;
    const Band* const title_;
    const Band* const columnHeader_;
    const Band* const pageFooter_;
    Page page_;
    std::size_t lastPageItems_ = 0;
    bool pageOpen_ = false;
    double top_ = PageGeometry::MarginTop;
    bool atTopOfPage_ = true;
    int bandPrintings_ = 0;
};

} // namespace

int generate(const Report& report, PageSink& sink) {
    Fill fill(report.info());
    bool printReport = true;
    if (report.BeforePrint) report.BeforePrint(fill, printReport);
    sink.begin(fill.info());
    if (!printReport) return 0;
    return Paginator(report, fill, sink).run();
}

} // namespace slipforge::docframe
