#include "Output.h"

#include "EngineError.h"
#include "Fonts.h"
#include "OutputFile.h"
#include "Units.h"
#include "pdf/PdfDocumentWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace slipforge::docframe {

namespace {

// Maps paper millimetres onto the painter's device. Everything is placed in
// device units with no world transform, so a zero-width pen stays one device
// pixel; only a line of text is scaled, to its font's exact size (DeviceFont).
class PaperToDevice {
public:
    explicit PaperToDevice(const QPaintDevice& device) : unitsPerMm_(device.logicalDpiX() / 25.4) {}

    QPointF point(double xMm, double yMm) const { return {xMm * unitsPerMm_, yMm * unitsPerMm_}; }
    double length(double mm) const { return mm * unitsPerMm_; }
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

// A layout font as the device draws it. Qt sizes fonts in whole device
// pixels, and with them every advance (9 pt at 300 dpi, 37.5 px, comes out
// at 38 px: a line 1.3 % too wide for its box), so the text is drawn at the
// nearest whole size and scaled to the exact one.
struct DeviceFont {
    QFont font;
    double scale;
};

DeviceFont deviceFont(const PaperToDevice& map, const FontSpec& spec) {
    QFont font = Fonts::qfont(spec);
    const double pixels = map.length(spec.pointSize * MmPerPoint);
    const int wholePixels = std::max(1, qRound(pixels));
    font.setPixelSize(wholePixels);
    return {font, pixels / wholePixels};
}

// One line of text with its left end on the baseline at `origin`. Bold of a
// face with no bold of its own (Fonts::boldStrokeMm) is the glyphs' outlines
// stroked over the glyphs just drawn: every stem thickens and no glyph moves,
// and where the device keeps text, the text stays text. Qt's raster engine
// draws glyphs from its cache on a whole pixel's baseline, so a stroked line
// is put on one, for the stroke to lie evenly around them.
void paintLine(QPainter& painter, const DeviceFont& font, QPointF origin, const QString& text, double boldStroke) {
    if (boldStroke > 0) origin.setY(std::round(origin.y()));
    painter.save();
    painter.translate(origin);
    painter.scale(font.scale, font.scale);
    painter.drawText(QPointF(0, 0), text);
    if (boldStroke > 0) {
        QPainterPath outlines;
        outlines.addText(QPointF(0, 0), font.font, text);
        painter.setRenderHint(QPainter::Antialiasing, true); // as smooth as the glyphs' own edges
        painter.strokePath(outlines,
                           QPen(Qt::black, boldStroke / font.scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.restore();
}

void paintText(QPainter& painter, const PaperToDevice& map, const PageItem& item) {
    painter.fillRect(map.rect(item.box), item.background);
    if (item.lines.empty()) return;
    const DeviceFont font = deviceFont(map, item.font);
    painter.setFont(font.font);
    painter.setPen(Qt::black);
    const double boldStroke = map.length(Fonts::boldStrokeMm(item.font));
    for (const TextLine& line : item.lines)
        paintLine(painter, font, map.point(line.x, line.baseline), line.text, boldStroke);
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

} // namespace

// When the document was made, for its Info dictionary and XMP: the time
// SOURCE_DATE_EPOCH names, so that a re-run gives the same bytes, or none at
// all. The clock is never read, since a date that changes on every run would
// make every run's PDF a different file.
std::optional<QDateTime> pdfCreationDate() {
    if (!qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH")) return std::nullopt;
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
    constexpr qint64 LastPdfSecond = 253402300799; // 9999-12-31 23:59:59 UTC: a PDF date's year has four digits
    const bool digits = !value.isEmpty() && value.size() <= 12 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || value.toLongLong() > LastPdfSecond)
        throw EngineError("SOURCE_DATE_EPOCH is \"" + value.left(40).toStdString() +
                          "\", not a whole number of seconds since 1970-01-01 00:00 UTC (such as 1700000000, at most " +
                          std::to_string(LastPdfSecond) +
                          "); set it to one, or unset it to leave the creation date out of the PDF");
    return QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

void paintPage(QPainter& painter, const Page& page) {
    const PaperToDevice map(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::BandBackground: painter.fillRect(map.rect(item.box), item.background); break;
        case PageItem::Kind::Label:
        case PageItem::Kind::DataText: paintText(painter, map, item); break;
        case PageItem::Kind::Shape: paintShape(painter, map, item); break;
        case PageItem::Kind::Picture: paintPicture(painter, map, item); break;
        }
    }
    painter.restore();
}

struct PdfStreamSink::State {
    State(QIODevice& device, PdfSettings settings) : device(device), settings(settings) {}

    // Made when the first page arrives, so that a fill-in that fails has
    // written nothing.
    void open() {
        writer.emplace(device, pdf::PdfMetadata{info, QStringLiteral("Slipforge " SLIPFORGE_VERSION), pdfCreationDate(),
                                                settings.pdfA});
    }

    QIODevice& device;
    DocumentInfo info;
    PdfSettings settings;
    std::optional<pdf::PdfDocumentWriter> writer;
};

PdfStreamSink::PdfStreamSink(QIODevice& device, PdfSettings settings)
    : state_(std::make_unique<State>(device, settings)) {}

PdfStreamSink::~PdfStreamSink() = default;

void PdfStreamSink::begin(const DocumentInfo& info) { state_->info = info; }

void PdfStreamSink::writePage(const Page& page) {
    if (!state_->writer) state_->open();
    state_->writer->addPage(page);
}

void PdfStreamSink::finish() {
    if (!state_->writer) state_->open();
    state_->writer->finish();
}

int PdfStreamSink::pages() const { return state_->writer ? state_->writer->pages() : 0; }

// The file is written under a temporary name and put in place by finish(), so
// a failed or interrupted generation never leaves a half-written PDF behind.
struct PdfSink::State {
    explicit State(const QString& path) : file(path, QStringLiteral("PDF")) {}

    OutputFile file;
    std::optional<PdfStreamSink> pdf;
    bool finished = false;
};

PdfSink::PdfSink(const QString& path, PdfSettings settings) : state_(std::make_unique<State>(path)) {
    state_->pdf.emplace(state_->file.device(), settings);
}

PdfSink::~PdfSink() {
    if (state_->finished || std::uncaught_exceptions() > 0) return; // unwinding: the file is dropped
    try {
        finish();
    } catch (const EngineError& error) {
        qWarning("%.*s", int(std::strlen(error.what())), error.what());
    }
}

void PdfSink::begin(const DocumentInfo& info) { state_->pdf->begin(info); }

void PdfSink::writePage(const Page& page) { state_->pdf->writePage(page); }

void PdfSink::finish() {
    if (state_->finished) return;
    state_->finished = true;
    try {
        state_->pdf->finish();
    } catch (const EngineError&) {
        state_->file.throwIfWriteFailed();
        throw;
    }
    state_->pdf.reset();
    state_->file.commit();
}

// The pages are written into a hidden folder beside their final names and
// moved there together once all are complete, so a page set on disk is always
// a whole one. Pages of an earlier, longer rendering under the same stem are
// removed, so they cannot pass for part of this one.
PngSink::PngSink(QString stem, int dpi) : stem_(std::move(stem)), dpi_(dpi) {}

PngSink::~PngSink() {
    if (!finished_ && std::uncaught_exceptions() == 0) {
        try {
            finish();
        } catch (const EngineError& error) {
            qWarning("%.*s", int(std::strlen(error.what())), error.what());
        }
    }
    if (finished_ || folder_.empty()) return;
    for (int page = 1; page <= pages_ + 1; ++page) ::unlink(pagePath(page).c_str());
    ::rmdir(folder_.c_str());
}

QString PngSink::finalPath(int pageNumber) const { return QStringLiteral("%1-%2.png").arg(stem_).arg(pageNumber); }

std::string PngSink::pagePath(int page) const { return folder_ + "/" + pageFileName(page); }

void PngSink::openFolder(int firstPageNumber) {
    const QFileInfo stem(stem_);
    std::string pattern =
        QFile::encodeName(QDir(stem.path()).filePath(QStringLiteral(".%1.png-XXXXXX").arg(stem.fileName())))
            .toStdString();
    // An interruption between creating the folder and registering it would leave it behind.
    const UninterruptedScope held;
    if (::mkdtemp(pattern.data()) == nullptr)
        throw EngineError(cannotWrite(QStringLiteral("PNG"), finalPath(firstPageNumber),
                                      QString::fromLocal8Bit(std::strerror(errno))));
    folder_ = pattern;
    registration_ = std::make_unique<TemporaryPath>(folder_, TemporaryPath::Kind::PageFolder);
}

void PngSink::addPage(Page page) {
    if (folder_.empty()) openFolder(page.number);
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
    const int number = pages_ + 1;
    const QString shownPath = finalPath(page.number);
    // Encoded in memory first: Qt's PNG writer loses its row buffer when the
    // file refuses a write part-way, and the file's own errors are clearer
    // from a plain write.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EngineError(
            cannotWrite(QStringLiteral("PNG"), shownPath, QStringLiteral("the image could not be encoded")));
    const int fd = ::open(pagePath(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode());
    if (fd < 0)
        throw EngineError(cannotWrite(QStringLiteral("PNG"), shownPath, QString::fromLocal8Bit(std::strerror(errno))));
    CheckedFileDevice file(fd, shownPath);
    file.write(encoded);
    file.finish(QStringLiteral("PNG"));
    pages_ = number;
    pageNumbers_.push_back(page.number);
    registration_->setPageCount(pages_);
}

void PngSink::finish() {
    if (finished_) return;
    finished_ = true;
    if (folder_.empty()) return;
    // Held back until every page has its final name, so that an interruption
    // cannot leave half a set in place.
    const UninterruptedScope held;
    int failure = 0;
    int moved = 0;
    for (; moved < pages_ && failure == 0; ++moved)
        if (::rename(pagePath(moved + 1).c_str(),
                     QFile::encodeName(finalPath(pageNumbers_[std::size_t(moved)])).constData()) != 0)
            failure = errno;
    if (failure != 0) {
        for (int page = 1; page < moved; ++page)
            ::unlink(QFile::encodeName(finalPath(pageNumbers_[std::size_t(page - 1)])).constData());
        for (int page = moved; page <= pages_; ++page) ::unlink(pagePath(page).c_str());
    }
    ::rmdir(folder_.c_str());
    registration_.reset();
    if (failure == 0) {
        removeStalePages();
        for (const int number : pageNumbers_) files_ << finalPath(number);
    }
    if (failure != 0)
        throw EngineError(cannotWrite(QStringLiteral("PNG"), finalPath(pageNumbers_[std::size_t(moved - 1)]),
                                      QString::fromLocal8Bit(std::strerror(failure))));
}

void PngSink::removeStalePages() {
    const QFileInfo stem(stem_);
    const QString prefix = stem.fileName() + QLatin1Char('-');
    const QDir folder(stem.path());
    for (const QString& name : folder.entryList({prefix + QStringLiteral("*.png")}, QDir::Files | QDir::System)) {
        bool isNumber = false;
        const int page = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - 4).toInt(&isNumber);
        if (isNumber && name == QStringLiteral("%1%2.png").arg(prefix).arg(page) &&
            std::find(pageNumbers_.begin(), pageNumbers_.end(), page) == pageNumbers_.end())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace slipforge::docframe
