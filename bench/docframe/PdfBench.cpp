// Generating a long statement and writing it out as a PDF file (printing
// sends the same PDF; bench/tools/print-bench.sh times that). Time must grow
// linearly with the rows, and the memory taken while writing must grow with
// the pages no more than their compressed content streams do, which the
// writer holds until the file is written in one pass.
//
// BM_QtPdfWriter paints the same pages with Qt's own PDF engine, as the
// program once did: the writer's figures beside what plain Qt costs.
//
// Counters: pages, pages/s, pdf_MB (file size), peak_RSS_MB (the process's
// peak so far, getrusage) and writing_MB (the most the resident memory rose
// above its level at the start of the run, sampled after every page).
#include "StatementJob.h"

#include "docframe/Fonts.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "documents/untSlipforgeJJJYDZD.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

using namespace slipforge;

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0;
    long residentPages = 0;
    statm >> sizePages >> residentPages;
    return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The highest rise of resident memory over its level when the meter was made.
class MemoryRise {
public:
    void sample() { highest_ = std::max(highest_, residentMb() - start_); }
    double highestMb() const { return highest_; }

private:
    double start_ = residentMb();
    double highest_ = 0;
};

// Passes pages on to the file and samples memory after each one.
class MeteredSink : public docframe::PageSink {
public:
    MeteredSink(docframe::PageSink& sink, MemoryRise& rise) : sink_(sink), rise_(rise) {}
    void begin(const docframe::DocumentInfo& info) override { sink_.begin(info); }
    void addPage(docframe::Page page) override {
        sink_.addPage(std::move(page));
        rise_.sample();
    }

private:
    docframe::PageSink& sink_;
    MemoryRise& rise_;
};

using WriteAll = std::function<int(docframe::Report&, const QString& path, MemoryRise&)>;

// Runs `writeAll` (one generation of the report written to `path`) and
// reports the counters.
void measure(benchmark::State& state, const WriteAll& writeAll) {
    const int rows = static_cast<int>(state.range(0));
    const job::JobLines lines = bench::makeStatementJob(rows);
    // The banner, as a typical operator's bitmap: 756 x 64 pixels, on every page.
    QImage banner(756, 64, QImage::Format_RGB32);
    banner.fill(QColor(195, 203, 225));
    documents::TfrmSlipforgeJJJYDZD report(
        bench::statementContext(lines, std::make_shared<const QImage>(std::move(banner))));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.pdf"));
    int pages = 0;
    double writingMb = 0;
    for (auto _ : state) {
        MemoryRise rise;
        pages = writeAll(report, path, rise);
        writingMb = std::max(writingMb, rise.highestMb());
    }

    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MB"] = peakResidentMb();
    state.counters["writing_MB"] = writingMb;
    state.SetComplexityN(rows);
}

void BM_WritePdf(benchmark::State& state) {
    measure(state, [](docframe::Report& report, const QString& path, MemoryRise& rise) {
        docframe::PdfSink pdf(path);
        MeteredSink sink(pdf, rise);
        const int pages = docframe::generate(report, sink);
        pdf.finish();
        return pages;
    });
}

// The least a QPainter program does to draw the same pages: each item's box,
// text lines, outline or picture straight onto Qt's PDF engine, bold asked of
// the font. The engine's own painters do more (bold as a stroke, text at its
// exact size); this is the bare loop the writer is compared with.
void paintBare(QPainter& painter, const docframe::Page& page) {
    const double unitsPerMm = painter.device()->logicalDpiX() / 25.4;
    const auto rect = [&](const docframe::RectMm& box) {
        return QRectF(box.left * unitsPerMm, box.top * unitsPerMm, box.width * unitsPerMm, box.height * unitsPerMm);
    };
    for (const docframe::PageItem& item : page.items) {
        switch (item.kind) {
        case docframe::PageItem::Kind::Shape:
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(item.background);
            painter.drawRect(rect(item.box));
            break;
        case docframe::PageItem::Kind::Picture:
            if (item.image) painter.drawImage(rect(item.imageRect), *item.image);
            break;
        default:
            painter.fillRect(rect(item.box), item.background);
            if (item.lines.empty()) break;
            QFont font = docframe::Fonts::qfont(item.font);
            font.setBold(item.font.bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            for (const docframe::TextLine& line : item.lines)
                painter.drawText(QPointF(line.x * unitsPerMm, line.baseline * unitsPerMm), line.text);
        }
    }
}

// Paints each page onto Qt's PDF engine, bare.
class QtPdfSink : public docframe::PageSink {
public:
    explicit QtPdfSink(const QString& path) : writer_(path) {
        writer_.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        writer_.setResolution(1440);
        painter_.begin(&writer_);
    }
    void addPage(docframe::Page page) override {
        if (pages_++ > 0) writer_.newPage();
        paintBare(painter_, page);
    }
    void finish() { painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    int pages_ = 0;
};

void BM_QtPdfWriter(benchmark::State& state) {
    measure(state, [](docframe::Report& report, const QString& path, MemoryRise& rise) {
        QtPdfSink pdf(path);
        MeteredSink sink(pdf, rise);
        const int pages = docframe::generate(report, sink);
        pdf.finish();
        return pages;
    });
}

BENCHMARK(BM_WritePdf)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_QtPdfWriter)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
