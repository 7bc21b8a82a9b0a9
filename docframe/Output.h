#pragma once

#include "Page.h"

#include <QPainter>
#include <QString>

#include <memory>

namespace slipforge::docframe {

// Paints one generated page onto a painter whose device covers a whole A4
// sheet (the caller has set no transform of its own).
void paintPage(QPainter& painter, const Page& page);

// Writes pages into one PDF file as they come, with real, extractable text.
// Throws job::JobError when the file cannot be written.
class PdfSink : public PageSink {
public:
    explicit PdfSink(const QString& path);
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
