#include "Output.h"

#include "Fonts.h"
#include "PdfInfoUpdate.h"
#include "job/JobError.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>
#include <exception>
#include <optional>

namespace slipforge::docframe {

namespace {

// Maps paper millimetres onto the painter's device. Everything is placed in
// device units with no world transform, so Qt sizes fonts in points from the
// same resolution and a zero-width pen stays one device pixel.
class PaperToDevice {
public:
    explicit PaperToDevice(const QPaintDevice& device) : unitsPerMm_(device.logicalDpiX() / 25.4) {}

    QPointF point(double xMm, double yMm) const { return {xMm * unitsPerMm_, yMm * unitsPerMm_}; }
    QRectF rect(const RectMm& box) const {
        return {box.left * unitsPerMm_, box.top * unitsPerMm_, box.width * unitsPerMm_, box.height * unitsPerMm_};
    }

private:
    double unitsPerMm_;
};

bool sameRect(const RectMm& a, const RectMm& b) {
    constexpr double tolerance = 1e-6;
    return std::abs(a.left - b.left) < tolerance && std::abs(a.top - b.top) < tolerance &&
           std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

void paintText(QPainter& painter, const PaperToDevice& map, const PageItem& item) {
    painter.fillRect(map.rect(item.box), item.background);
    if (item.lines.empty()) return;
    painter.setFont(Fonts::qfont(item.font));
    painter.setPen(Qt::black);
    for (const TextLine& line : item.lines) painter.drawText(map.point(line.x, line.baseline), line.text);
}

void paintShape(QPainter& painter, const PaperToDevice& map, const PageItem& item) {
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(item.background);
    painter.drawRect(map.rect(item.box));
}

void paintPicture(QPainter& painter, const PaperToDevice& map, const PageItem& item) {
    if (!item.image || item.image->isNull()) return;
    painter.save();
    painter.setClipRect(map.rect(item.box));
    // A stretched bitmap is resampled smoothly; one at natural size keeps its
    // pixels sharp however large the device draws them.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, sameRect(item.imageRect, item.box));
    // A seal's thin red rings would smear under JPEG; a PDF keeps the bitmap as it is.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(map.rect(item.imageRect), *item.image);
    painter.restore();
}

QPageLayout fullA4Sheet() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

std::string cannotWrite(const QString& kind, const QString& path, const QString& reason) {
    return QStringLiteral("Cannot write the %1 file \"%2\": %3. Check the folder exists and is writable.")
        .arg(kind, QDir::toNativeSeparators(path), reason)
        .toStdString();
}

} // namespace

void paintPage(QPainter& painter, const Page& page) {
    const PaperToDevice map(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::BandBackground:
            painter.fillRect(map.rect(item.box), item.background);
            break;
        case PageItem::Kind::Label:
        case PageItem::Kind::DataText:
            paintText(painter, map, item);
            break;
        case PageItem::Kind::Shape:
            paintShape(painter, map, item);
            break;
        case PageItem::Kind::Picture:
            paintPicture(painter, map, item);
            break;
        }
    }
    painter.restore();
}

struct PdfStreamSink::State {
    State(QIODevice& device, const DocumentInfo& info, PdfSettings settings)
        : output(device), info(info), settings(settings) {}

    // Qt's writer is made when the first page arrives: only then has the
    // fill-in said what the document is, and the XMP must be set before.
    void open() {
        pdfInfo = PdfInfo{info, QStringLiteral("Slipforge " SLIPFORGE_VERSION),
                          QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc()),
                          settings.pdfA};
        writer.emplace(&output);
        writer->setPageLayout(fullA4Sheet());
        writer->setResolution(1200);
        if (settings.pdfA) writer->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer->setTitle(info.title);
        writer->setCreator(pdfInfo.creator);
        writer->setDocumentXmpMetadata(pdfInfo.xmp());
        if (!painter.begin(&*writer)) throw job::JobError("The PDF writer could not start");
    }

    PdfInfoUpdate output;
    const DocumentInfo& info;
    PdfSettings settings;
    PdfInfo pdfInfo;
    std::optional<QPdfWriter> writer;
    QPainter painter;
    int pages = 0;
};

PdfStreamSink::PdfStreamSink(QIODevice& device, const DocumentInfo& info, PdfSettings settings)
    : state_(std::make_unique<State>(device, info, settings)) {}

PdfStreamSink::~PdfStreamSink() {
    if (state_->painter.isActive()) state_->painter.end();
}

void PdfStreamSink::addPage(Page page) {
    if (!state_->writer) state_->open();
    else state_->writer->newPage();
    paintPage(state_->painter, page);
    ++state_->pages;
}

void PdfStreamSink::finish() {
    if (!state_->writer) state_->open();
    if (!state_->painter.isActive()) return;
    if (!state_->painter.end()) throw job::JobError("The PDF writer could not finish");
    if (!state_->output.append(state_->pdfInfo)) throw job::JobError("The PDF writer could not add the document's information");
}

int PdfStreamSink::pages() const { return state_->pages; }

// The file is written under a temporary name and put in place by finish(), so
// a failed generation never leaves a half-written PDF behind.
struct PdfSink::State {
    State(const QString& path) : file(path) {}

    QSaveFile file;
    std::optional<PdfStreamSink> pdf;
    bool finished = false;
};

PdfSink::PdfSink(const QString& path, const DocumentInfo& info, PdfSettings settings) {
    auto state = std::make_unique<State>(path);
    if (!state->file.open(QIODevice::WriteOnly)) throw job::JobError(cannotWrite("PDF", path, state->file.errorString()));
    state->pdf.emplace(state->file, info, settings);
    state_ = std::move(state);
}

PdfSink::~PdfSink() {
    if (!state_ || state_->finished) return;
    // Unwinding from a failed generation: drop the partial file.
    if (std::uncaught_exceptions() > 0) {
        state_->pdf.reset();
        state_->file.cancelWriting();
        return;
    }
    try {
        finish();
    } catch (const job::JobError& error) {
        qWarning("%s", error.what());
    }
}

void PdfSink::addPage(Page page) { state_->pdf->addPage(std::move(page)); }

void PdfSink::finish() {
    if (state_->finished) return;
    state_->finished = true;
    state_->pdf->finish();
    if (!state_->file.commit())
        throw job::JobError(cannotWrite("PDF", state_->file.fileName(), state_->file.errorString()));
}

PngSink::PngSink(QString stem, int dpi) : stem_(std::move(stem)), dpi_(dpi) {}

void PngSink::addPage(Page page) {
    const double pixelsPerMm = dpi_ / 25.4;
    QImage image(qRound(PageGeometry::PaperWidth * pixelsPerMm), qRound(PageGeometry::PaperHeight * pixelsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, page);
    }
    const QString path = QStringLiteral("%1-%2.png").arg(stem_).arg(page.number);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw job::JobError(cannotWrite("PNG", path, file.errorString()));
    files_ << path;
}

} // namespace slipforge::docframe
