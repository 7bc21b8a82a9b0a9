#pragma once

#include "DocumentInfo.h"
#include "Page.h"

#include <QIODevice>
#include <QPainter>
#include <QString>

#include <memory>

namespace slipforge::docframe {

// Paints one generated page onto a painter whose device covers a whole A4
// sheet (the caller has set no transform of its own).
void paintPage(QPainter& painter, const Page& page);

struct PdfSettings {
    // PDF/A-1b: XMP identification, an sRGB output intent, no transparency.
    bool pdfA = false;
};

// Paints pages into a PDF written onto any device as they come (a file, a
// print job), with each character in the text layer once and pictures kept
// pixel for pixel. `info` is read when the first page arrives, after the
// fill-in has set it. The device must be open for writing, and the device and
// `info` outlive the sink.
class PdfStreamSink : public PageSink {
public:
    PdfStreamSink(QIODevice& device, const DocumentInfo& info, PdfSettings settings = {});
    ~PdfStreamSink() override;
    void addPage(Page page) override;
    // Ends the PDF. Throws job::JobError when the writer could not finish;
    // whether every byte reached the device is for the device to tell.
    void finish();
    int pages() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes pages into one PDF file, put in place only once it is complete.
// Throws job::JobError when the file cannot be written.
class PdfSink : public PageSink {
public:
    PdfSink(const QString& path, const DocumentInfo& info, PdfSettings settings = {});
    ~PdfSink() override;
    void addPage(Page page) override;
    void finish();   // closes the file; called by the destructor if not before

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes each page to `<stem>-<n>.png` at the given resolution.
class PngSink : public PageSink {
public:
    PngSink(QString stem, int dpi);
    void addPage(Page page) override;
    const QStringList& files() const { return files_; }

private:
    QString stem_;
    int dpi_;
    QStringList files_;
};

} // namespace slipforge::docframe
