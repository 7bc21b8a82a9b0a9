#include "PackedPage.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace slipforge::docframe {

namespace {

// Fast rather than small: packing runs once for every page generated.
constexpr int CompressionLevel = 1;

QDataStream& operator<<(QDataStream& out, const RectMm& box) {
    return out << box.left << box.top << box.width << box.height;
}

QDataStream& operator>>(QDataStream& in, RectMm& box) { return in >> box.left >> box.top >> box.width >> box.height; }

} // namespace

PackedPage::PackedPage(const Page& page) : number_(page.number) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(page.items.size());
    for (const PageItem& item : page.items) {
        qint32 image = -1;
        if (item.image) {
            auto known = std::find(images_.begin(), images_.end(), item.image);
            if (known == images_.end()) known = images_.insert(known, item.image);
            image = qint32(known - images_.begin());
        }
        out << quint8(item.kind) << item.name << item.box << item.background << item.font.family
            << item.font.pointSize << item.font.bold << quint8(item.alignment) << item.text
            << quint32(item.lines.size());
        for (const TextLine& line : item.lines) out << line.text << line.x << line.baseline << line.width;
        out << image << item.imageRect;
    }
    bytes_ = qCompress(bytes, CompressionLevel);
}

Page PackedPage::unpack() const {
    const QByteArray bytes = qUncompress(bytes_);
    QDataStream in(bytes);
    Page page{number_, {}};
    quint32 count = 0;
    in >> count;
    page.items.resize(count);
    for (PageItem& item : page.items) {
        quint8 kind = 0;
        quint8 alignment = 0;
        quint32 lines = 0;
        qint32 image = -1;
        in >> kind >> item.name >> item.box >> item.background >> item.font.family >> item.font.pointSize >>
            item.font.bold >> alignment >> item.text >> lines;
        item.kind = PageItem::Kind(kind);
        item.alignment = Align(alignment);
        item.lines.resize(lines);
        for (TextLine& line : item.lines) in >> line.text >> line.x >> line.baseline >> line.width;
        in >> image >> item.imageRect;
        if (image >= 0) item.image = images_[std::size_t(image)];
    }
    return page;
}

} // namespace slipforge::docframe
