#pragma once

#include "docframe/PackedPage.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <map>
#include <vector>

namespace slipforge::printing {

// Generated pages stacked top to bottom on a grey desk, at a zoom the viewer
// chooses. Only pages on screen are painted; their pictures are kept for the
// page on screen and its neighbours and dropped as the viewer moves on, so a
// long document costs no more memory to look at than a short one.
//
// The current page is the one in the middle of the view (the first or last
// page when the view is scrolled to an end). Pages may be added while the
// view is shown; the view stays where it is.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom {
        Readable, // the whole page if its small print is readable so, else the page width
        WholePage,
        PageWidth,
        Factor // zoomFactor() times the paper's real size
    };

    explicit PageView(QWidget* parent = nullptr);

    void addPage(docframe::PackedPage page);
    int pageCount() const { return int(pages_.size()); }
    // Page `number`, 1 to pageCount().
    const docframe::PackedPage& page(int number) const { return pages_.at(std::size_t(number - 1)); }

    int currentPage() const { return current_; }
    void setCurrentPage(int number);

    Zoom zoom() const { return zoom_; }
    // The zoom in effect, as a share of the paper's real size on this screen.
    double zoomFactor() const;
    void setZoom(Zoom zoom, double factor = 1.0);
    void zoomIn();
    void zoomOut();
    // Whether whole-page zoom at this many screen pixels per paper millimetre
    // shows the documents' smallest print, 9 pt, at least 9 pixels high.
    static bool wholePageIsReadable(double screenPixelsPerMm);
    // The zoom Readable comes to at the view's present size.
    Zoom readableZoom() const;

    // The numbers of the pages whose pictures are kept, for tests.
    std::vector<int> cachedPages() const;

signals:
    void currentPageChanged(int number);
    void pageCountChanged(int count);
    // The viewer changed the zoom with the wheel (Ctrl held).
    void zoomChosen();
    // The zoom in effect changed: a new choice, or the view was resized.
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double pixelsPerMm() const; // logical pixels
    double pixelsPerMmFor(Zoom zoom) const;
    double realSizePixelsPerMm() const;
    QSize pageSize() const;        // logical pixels
    int pageTop(int number) const; // in the stacked pages
    void relayOut();
    void followScrolling();
    void showCurrent(int number);
    const QImage& pictureOf(int number);
    void dropPicturesAwayFrom(int first, int last);

    std::vector<docframe::PackedPage> pages_;
    std::map<int, QImage> pictures_; // by page number, at the present zoom
    Zoom zoom_ = Zoom::Readable;
    double factor_ = 1.0;
    int current_ = 0;
    bool placing_ = false; // scrolling to a chosen page
};

} // namespace slipforge::printing
