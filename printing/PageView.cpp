/*
 * Lays out packed pages in one vertical stack and paints the visible ones from a cache of images.
 * Positions, scroll ranges and images all rest on one scale, pixels per millimetre, so a new zoom
 * clears the images, runs relayOut and puts the current page back in place; a resize does the
 * same, but keeps the images at a fixed factor. Scrolling works the other way round:
 * followScrolling derives the current page from the bar, and the next paint fetches the images it
 * needs and drops distant ones.
 */
#include "PageView.h"

#include "docframe/Output.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace slipforge::printing {

using docframe::PackedPage;
using docframe::PageGeometry;

namespace {

// The desk shows this much grey around and between the pages.
constexpr int GapPx = 12;
// Pages kept painted on either side of the current one.
constexpr int NeighboursKept = 1;
// One step in and one step out cancel each other, as one multiplies and the other divides, unless
// a limit below cuts a step short.
constexpr double ZoomStep = 1.25;
constexpr double SmallestFactor = 0.1;
constexpr double LargestFactor = 8.0;
// The documents' smallest print and the height a clerk reads it at.
constexpr double SmallPrintPoints = 9;
constexpr double SmallPrintPixels = 9;

const QColor DeskColour(128, 128, 128);

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A vertical bar that comes and goes would change the width that
    // page-width zoom fits, and with it the height it needs.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

void PageView::addPage(PackedPage page) {
    pages_.push_back(std::move(page));
    relayOut();
    // Zero means no page yet, so only the first page added sets the current number here.
    if (current_ == 0) showCurrent(1);
    emit pageCountChanged(pageCount());
    viewport()->update();
}

void PageView::setCurrentPage(int number) {
    if (pages_.empty()) return;
    number = std::clamp(number, 1, pageCount());
    // The bar stops at its maximum, so a page near the end may not reach the top of the view.
    // followScrolling would then report the last page; the flag holds it off and the page asked
    // for becomes current.
    placing_ = true;
    verticalScrollBar()->setValue(pageTop(number) - GapPx);
    placing_ = false;
    showCurrent(number);
}

double PageView::zoomFactor() const { return pixelsPerMm() / realSizePixelsPerMm(); }

void PageView::setZoom(Zoom zoom, double factor) {
    // Taken before relayOut: new ranges can move the bar, and followScrolling would then overwrite
    // current_.
    const int keep = current_;
    zoom_ = zoom;
    factor_ = std::clamp(factor, SmallestFactor, LargestFactor);
    // Images are stored by page number alone, so none painted at the old scale may stay.
    pictures_.clear();
    relayOut();
    setCurrentPage(keep);
    viewport()->update();
    emit zoomChanged();
}

void PageView::zoomIn() { setZoom(Zoom::Factor, zoomFactor() * ZoomStep); }

void PageView::zoomOut() { setZoom(Zoom::Factor, zoomFactor() / ZoomStep); }

bool PageView::wholePageIsReadable(double screenPixelsPerMm) {
    // 9 pt is 3.175 mm, so the answer turns true at about 2.83 screen pixels per millimetre.
    return SmallPrintPoints * docframe::MmPerPoint * screenPixelsPerMm >= SmallPrintPixels;
}

PageView::Zoom PageView::readableZoom() const {
    // Measures with WholePage, since asking for Readable would lead straight back here. The device
    // pixel ratio turns logical pixels into the screen pixels that decide legibility.
    return wholePageIsReadable(pixelsPerMmFor(Zoom::WholePage) * devicePixelRatioF()) ? Zoom::WholePage
                                                                                      : Zoom::PageWidth;
}

std::vector<int> PageView::cachedPages() const {
    std::vector<int> numbers;
    for (const auto& entry : pictures_) numbers.push_back(entry.first);
    return numbers;
}

double PageView::pixelsPerMm() const { return pixelsPerMmFor(zoom_); }

double PageView::pixelsPerMmFor(Zoom zoom) const {
    // In a view smaller than its gaps the room counts as one pixel, which keeps the scale above
    // zero.
    const QSize room = viewport()->size() - QSize(2 * GapPx, 2 * GapPx);
    const double acrossFit = std::max(1, room.width()) / PageGeometry::PaperWidth;
    const double downFit = std::max(1, room.height()) / PageGeometry::PaperHeight;
    switch (zoom) {
    case Zoom::Readable: return pixelsPerMmFor(readableZoom());
    case Zoom::WholePage: return std::min(acrossFit, downFit);
    case Zoom::PageWidth: return acrossFit;
    case Zoom::Factor: break;
    }
    return factor_ * realSizePixelsPerMm();
}

double PageView::realSizePixelsPerMm() const { return logicalDpiX() / 25.4; }

QSize PageView::pageSize() const {
    const double scale = pixelsPerMm();
    return {std::max(1, int(std::floor(PageGeometry::PaperWidth * scale))),
            std::max(1, int(std::floor(PageGeometry::PaperHeight * scale)))};
}

// With pages 1000 pixels high, page 1 starts at 12, page 2 at 1024 and page 3 at 2036.
int PageView::pageTop(int number) const { return GapPx + (number - 1) * (pageSize().height() + GapPx); }

void PageView::relayOut() {
    const QSize page = pageSize();
    const QSize room = viewport()->size();
    // Three pages of 1000 pixels make 12 + 3 * 1012 = 3048; a view 800 high then scrolls from 0 to
    // 2248.
    const int contentHeight = GapPx + pageCount() * (page.height() + GapPx);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(std::max(20, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * GapPx - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A fixed factor does not depend on the view's size, so its images stay valid.
    if (zoom_ != Zoom::Factor) pictures_.clear();
    const int keep = current_;
    relayOut();
    setCurrentPage(keep);
    if (zoom_ != Zoom::Factor) emit zoomChanged();
}

void PageView::scrollContentsBy(int, int) {
    if (!placing_) followScrolling();
    viewport()->update();
}

void PageView::followScrolling() {
    if (pages_.empty()) return;
    const QScrollBar* bar = verticalScrollBar();
    // The ends are tested first, because the middle of the view need not reach the first or last
    // page there. In between, with pages 1000 high, a view of 800 and the bar at 700, the middle
    // is 1100, and 1100 / 1012 + 1 gives page 2.
    int number;
    if (bar->value() <= bar->minimum())
        number = 1;
    else if (bar->value() >= bar->maximum())
        number = pageCount();
    else
        number = (bar->value() + viewport()->height() / 2) / (pageSize().height() + GapPx) + 1;
    showCurrent(std::clamp(number, 1, pageCount()));
}

void PageView::showCurrent(int number) {
    if (number == current_) return;
    current_ = number;
    emit currentPageChanged(number);
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Whole notches only: a delta of 60 gives 0 and changes nothing, while 240 gives 2 and a
    // factor of 1.25 * 1.25.
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) return;
    setZoom(Zoom::Factor, zoomFactor() * std::pow(ZoomStep, notches));
    emit zoomChosen();
    event->accept();
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), DeskColour);
    if (pages_.empty()) return;
    const QSize page = pageSize();
    const int stride = page.height() + GapPx;
    const int top = verticalScrollBar()->value();
    // With a stride of 1012, the bar at 700 and a view of 800, first is 1 and last is 1500 / 1012
    // + 1 = 2.
    const int first = std::max(1, top / stride + 1);
    const int last = std::min(pageCount(), (top + viewport()->height()) / stride + 1);
    const int left = std::max(GapPx, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    for (int number = first; number <= last; ++number) {
        const QRect target(QPoint(left, pageTop(number) - top), page);
        if (target.intersects(event->rect())) painter.drawImage(target, pictureOf(number));
    }
    // The range takes in all pages just drawn as well as the neighbours, so a visible page is not
    // painted afresh at each repaint.
    dropPicturesAwayFrom(std::min(first, current_ - NeighboursKept), std::max(last, current_ + NeighboursKept));
}

const QImage& PageView::pictureOf(int number) {
    auto found = pictures_.find(number);
    if (found != pictures_.end()) return found->second;
    // Painted in screen pixels, so that a high-density screen gets its sharpness.
    const double ratio = devicePixelRatioF();
    const QSize size = pageSize() * ratio;
    QImage picture(size, QImage::Format_RGB32);
    const double dotsPerMetre = size.width() / PageGeometry::PaperWidth * 1000;
    picture.setDotsPerMeterX(qRound(dotsPerMetre));
    picture.setDotsPerMeterY(qRound(dotsPerMetre));
    picture.fill(Qt::white);
    {
        // The painter must end before the image is moved into the map, hence the inner scope.
        QPainter painter(&picture);
        paintPage(painter, pages_[std::size_t(number - 1)].unpack());
    }
    return pictures_.emplace(number, std::move(picture)).first->second;
}

void PageView::dropPicturesAwayFrom(int first, int last) {
    std::erase_if(pictures_, [&](const auto& entry) { return entry.first < first || entry.first > last; });
}

} // namespace slipforge::printing
