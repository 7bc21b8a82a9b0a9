/*
 * Turns a page's items into one compressed byte string and back. Packer and Unpacker both walk the
 * field lists, so writing and reading follow the same order and no names or types are stored.
 * Pictures stay outside the bytes: Packer collects their pointers in images_ and writes indexes
 * into it, which Unpacker looks up again.
 */
#include "PackedPage.h"

#include "PageItemFields.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace slipforge::docframe {

namespace {

// Fast rather than small: packing runs once for every page generated.
constexpr int CompressionLevel = 1;

using Images = std::vector<std::shared_ptr<const QImage>>;

// Writes every listed field (PageItemFields.h) in list order.
struct Packer {
    QDataStream& out;
    Images& images;

    template <typename Value, typename Shown>
    void operator()(const char*, const Value& value, Shown) {
        write(value);
    }

    template <typename Value>
    void write(const Value& value) {
        if constexpr (std::is_enum_v<Value>) {
            // One byte holds an enumerator's number, so its value must stay below 256.
            out << quint8(value);
        } else if constexpr (fields::HasFields<const Value>) {
            fields::forEachField(value, *this);
        } else if constexpr (fields::IsVector<Value>) {
            out << quint32(value.size());
            for (const auto& element : value) write(element);
        } else if constexpr (fields::IsPicture<Value>) {
            out << imageIndex(value.image);
            write(value.rect);
        } else {
            out << value;
        }
    }

    // Compares pointers, not pixels, and appends at the end so that indexes already written stay
    // valid. Items with pictures A, none, B, A write 0, -1, 1, 0 and leave two entries in images.
    qint32 imageIndex(const std::shared_ptr<const QImage>& image) {
        if (!image) return -1;
        auto known = std::find(images.begin(), images.end(), image);
        if (known == images.end()) known = images.insert(known, image);
        return qint32(known - images.begin());
    }
};

// Reads back what Packer wrote, in the same order.
struct Unpacker {
    QDataStream& in;
    const Images& images;

    template <typename Value, typename Shown>
    void operator()(const char*, Value&& value, Shown) {
        // A picture arrives as a temporary, but it holds references to the item's members, so
        // reading into it fills the item.
        read(value);
    }

    template <typename Value>
    void read(Value& value) {
        if constexpr (std::is_enum_v<Value>) {
            quint8 number = 0;
            in >> number;
            value = Value(number);
        } else if constexpr (fields::HasFields<Value>) {
            fields::forEachField(value, *this);
        } else if constexpr (fields::IsVector<Value>) {
            quint32 count = 0;
            in >> count;
            value.resize(count);
            for (auto& element : value) read(element);
        } else if constexpr (fields::IsPicture<Value>) {
            qint32 index = -1;
            in >> index;
            // Index -1 leaves the image null, as a freshly made item has it.
            if (index >= 0) value.image = images[std::size_t(index)];
            read(value.rect);
        } else {
            in >> value;
        }
    }
};

} // namespace

// The number stays outside the compressed bytes, so number() needs no unpacking.
PackedPage::PackedPage(const Page& page) : number_(page.number) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Packer{out, images_}.write(page.items);
    bytes_ = qCompress(bytes, CompressionLevel);
}

Page PackedPage::unpack() const {
    const QByteArray bytes = qUncompress(bytes_);
    QDataStream in(bytes);
    Page page{number_, {}};
    Unpacker{in, images_}.read(page.items);
    return page;
}

} // namespace slipforge::docframe
