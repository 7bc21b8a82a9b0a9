#pragma once

#include "DocumentInfo.h"
#include "OutputHooks.h"
#include "Page.h"

#include <QDateTime>
#include <QIODevice>
#include <QPainter>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace slipforge::docframe {

// Paints one generated page onto a painter whose device covers a whole A4
// sheet (the caller has set no transform of its own).
void paintPage(QPainter& painter, const Page& page);

struct PdfSettings {
    // PDF/A-2b: identified in the XMP, with an sRGB output intent; every
    // font is embedded, with a ToUnicode map.
    bool pdfA = false;
};

// The creation date every PDF gets: SOURCE_DATE_EPOCH's, or none. Throws
// EngineError naming the variable when its value is no such date, so that a
// batch can refuse it before its first job.
std::optional<QDateTime> pdfCreationDate();

// Writes pages into a PDF on any device (a file, a print job): each page is
// turned into compressed content as it comes, and finish() writes the file,
// fonts embedded once as subsets, every glyph where the layout placed it, each
// character in the text layer once and pictures kept pixel for pixel. The
// document information is the generation's (begin), empty when none began.
// The device must be open for writing and outlive the sink.
//
// The same pages and information give the same bytes on every run: the
// document ID is a digest of the content, and the creation date is the one the
// variable SOURCE_DATE_EPOCH names (seconds since 1970, UTC), or none when it
// is unset. A malformed value throws EngineError when the first page arrives.
class PdfStreamSink : public PageSink {
public:
    explicit PdfStreamSink(QIODevice& device, PdfSettings settings = {});
    ~PdfStreamSink() override;
    // Before the first page: later information would not reach the file.
    void begin(const DocumentInfo& info) override;
    void addPage(Page page) override { writePage(page); }
    void writePage(const Page& page) override;
    // Writes the PDF onto the device. Throws EngineError when it could not
    // be made or the device refused a write; whether every byte reached its
    // end (a disk, a print service) is for the device to tell.
    void finish();
    int pages() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes pages into one PDF file under a temporary name and puts it in place
// only once every byte is written. Throws EngineError naming the file and the
// system's reason when it cannot be written. The destructor finishes the file
// unless an exception is on its way, in which case it drops it.
class PdfSink : public PageSink {
public:
    explicit PdfSink(const QString& path, PdfSettings settings = {});
    ~PdfSink() override;
    void begin(const DocumentInfo& info) override;
    void addPage(Page page) override { writePage(page); }
    void writePage(const Page& page) override;
    void finish(); // closes the file; called by the destructor if not before

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes each page to `<stem>-<n>.png` at the given resolution. The pages
// appear under those names together, once finish() has run (the destructor
// runs it when no exception is on its way); until then they are kept under
// temporary names, removed when the sink is dropped. finish() also removes
// the `<stem>-<n>.png` files of other page numbers, left by an earlier
// rendering. Throws EngineError.
class PngSink : public PageSink {
public:
    PngSink(QString stem, int dpi);
    ~PngSink() override;
    PngSink(const PngSink&) = delete;
    PngSink& operator=(const PngSink&) = delete;
    void addPage(Page page) override;
    void finish();
    // The page files in place, once finished.
    const QStringList& files() const { return files_; }

private:
    QString finalPath(int pageNumber) const;
    std::string pagePath(int page) const; // the page written page-th, under its temporary name
    void openFolder(int firstPageNumber);
    void removeStalePages();

    QString stem_;
    int dpi_;
    std::string folder_;
    std::unique_ptr<TemporaryPath> registration_;
    int pages_ = 0;
    std::vector<int> pageNumbers_; // of the pages written, in order
    bool finished_ = false;
    QStringList files_;
};

} // namespace slipforge::docframe
