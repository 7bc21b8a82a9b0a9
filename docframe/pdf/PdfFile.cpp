#include "PdfFile.h"

#include "BackgroundDeflater.h"

#include "../EngineError.h"

#include <libdeflate.h>

#include <array>
#include <limits>

namespace slipforge::docframe::pdf {

namespace {

// A comment of bytes above 127 after the header tells transfer programs the
// file is binary.
constexpr std::string_view Header = "%PDF-1.7\n%\xBF\xF7\xA2\xFE\n";
// Objects per object stream: large enough that compression finds the
// repetition between structure elements, small enough that a reader
// decompresses little to reach one.
constexpr std::size_t ObjectsPerStream = 200;
constexpr std::size_t DeviceBlockBytes = 1 << 16;
// Streams waiting for compression, at most: a few pages' content and the
// object streams of their structure.
constexpr std::size_t MostPending = 8;
// The cross-reference stream's fields: type, offset or object stream, index.
constexpr int RowBytes = 1 + 4 + 2;

// Compression runs beside the page writer, and the writer waits for it when
// it falls behind. Level 5 compresses a statement a fifth faster than zlib's
// default 6, for a file 8 % larger (2.21 MB in place of 2.05); higher levels
// cost much time for a few percent.
constexpr int CompressionLevel = 5;

} // namespace

Deflater::Deflater() : compressor_(libdeflate_alloc_compressor(CompressionLevel)) {
    if (!compressor_) throw EngineError("The PDF writer has not the memory to compress its streams");
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

std::string_view Deflater::deflate(std::string_view data) {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, data.size());
    if (bound > capacity_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(bound);
        capacity_ = bound;
    }
    const std::size_t size = libdeflate_zlib_compress(compressor_, data.data(), data.size(), buffer_.get(), bound);
    if (size == 0) throw EngineError("The PDF writer could not compress a stream");
    return {buffer_.get(), size};
}

// A stream being compressed on another thread, and where it goes.
struct PdfFile::Pending {
    ObjectRef object;
    PdfDictionary dictionary;
};

PdfFile::PdfFile(QIODevice& device) : device_(device), deflater_(std::make_unique<Deflater>()) { write(Header); }

// Streams still compressing are waited for (the deflater's destructor) and
// dropped: the file is not finished.
PdfFile::~PdfFile() = default;

ObjectRef PdfFile::reserve() {
    locations_.emplace_back();
    return ObjectRef{static_cast<std::uint32_t>(locations_.size() - 1)};
}

PdfFile::Location& PdfFile::location(ObjectRef object) {
    if (!object.isSet() || object.number >= locations_.size())
        throw EngineError("The PDF writer was given an object it never numbered");
    Location& place = locations_[object.number];
    if (place.type != 0) throw EngineError("The PDF writer was given one object twice");
    return place;
}

void PdfFile::put(ObjectRef object, std::string_view value) {
    Location& place = location(object);
    place = {2, 0, static_cast<std::uint16_t>(streamMembers_.size())};
    appendInteger(streamIndex_, object.number);
    streamIndex_ += ' ';
    appendInteger(streamIndex_, static_cast<long long>(streamObjects_.size()));
    streamIndex_ += ' ';
    streamObjects_ += value;
    streamObjects_ += '\n';
    streamMembers_.push_back(object);
    if (streamMembers_.size() == ObjectsPerStream) writeObjectStream();
}

ObjectRef PdfFile::add(std::string_view value) {
    const ObjectRef object = reserve();
    put(object, value);
    return object;
}

void PdfFile::writeObjectStream() {
    if (streamMembers_.empty()) return;
    const ObjectRef stream = reserve();
    for (const ObjectRef member : streamMembers_) locations_[member.number].field = stream.number;
    PdfDictionary dictionary;
    dictionary.set("Type", "/ObjStm")
        .set("N", pdfInteger(static_cast<long long>(streamMembers_.size())))
        .set("First", pdfInteger(static_cast<long long>(streamIndex_.size())));
    putStreamSoon(stream, std::move(dictionary), streamIndex_ + streamObjects_);
    streamIndex_.clear();
    streamObjects_.clear();
    streamMembers_.clear();
}

// Every object written whole to the device comes through here or finish(),
// which first write the pending streams, so that no two objects' bytes mix.
void PdfFile::putStream(ObjectRef object, PdfDictionary dictionary, std::string_view data, Compression compression) {
    writePending();
    location(object) = {1, offset(), 0};
    writeStream(object, std::move(dictionary), data, compression);
}

void PdfFile::writeStream(ObjectRef object, PdfDictionary dictionary, std::string_view data, Compression compression) {
    if (compression == Compression::Flate) {
        data = deflater_->deflate(data);
        dictionary.set("Filter", "/FlateDecode");
    }
    dictionary.set("Length", pdfInteger(static_cast<long long>(data.size())));
    write(pdfInteger(object.number));
    write(" 0 obj\n");
    write(dictionary.text());
    write("\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

std::uint32_t PdfFile::offset() const {
    if (written_ > std::numeric_limits<std::uint32_t>::max())
        throw EngineError("The PDF is larger than 4 GB, more than the writer can number");
    return static_cast<std::uint32_t>(written_);
}

void PdfFile::putStreamSoon(ObjectRef object, PdfDictionary dictionary, std::string data) {
    location(object); // refused now, not on the other thread
    if (!background_) background_ = std::make_unique<BackgroundDeflater>();
    background_->start(std::move(data));
    pending_.push_back({object, std::move(dictionary)});
    writePending(MostPending);
}

// Writes the pending streams, oldest first, until `keep` are left and the
// oldest is still compressing.
void PdfFile::writePending(std::size_t keep) {
    while (!pending_.empty() && (pending_.size() > keep || background_->oldestDone())) {
        Pending pending = std::move(pending_.front());
        pending_.pop_front();
        const std::string compressed = background_->take(); // rethrows the thread's EngineError
        location(pending.object) = {1, offset(), 0};
        PdfDictionary dictionary = std::move(pending.dictionary);
        dictionary.set("Filter", "/FlateDecode");
        writeStream(pending.object, std::move(dictionary), compressed, Compression::None);
    }
}

ObjectRef PdfFile::addStream(PdfDictionary dictionary, std::string_view data, Compression compression) {
    const ObjectRef object = reserve();
    putStream(object, std::move(dictionary), data, compression);
    return object;
}

// The cross-reference stream is the last object: a row for every object,
// each row stored as its difference from the one above (PNG's Up predictor),
// which turns the columns of rising numbers into runs that compress to
// almost nothing.
void PdfFile::finish(ObjectRef catalog, ObjectRef info) {
    writeObjectStream();
    writePending(); // streams still compressing, whatever wrote last
    const ObjectRef xref = reserve();
    for (std::size_t number = 1; number + 1 < locations_.size(); ++number)
        if (locations_[number].type == 0) throw EngineError("The PDF writer left an object it numbered unwritten");
    const std::uint32_t xrefOffset = offset();
    locations_[xref.number] = {1, xrefOffset, 0};

    // Each row as its difference from the one above: the Up predictor's
    // filter byte (2), then the type, field and index, each less the one above.
    std::string rows(locations_.size() * (RowBytes + 1), '\0');
    std::array<std::uint8_t, RowBytes> previous{};
    char* out = rows.data();
    for (std::size_t number = 0; number < locations_.size(); ++number) {
        const Location& place = locations_[number];
        // The free list: object 0 is its head and its own end, generation 65535.
        const std::uint16_t index = number == 0 ? 0xFFFF : place.index;
        const std::array<std::uint8_t, RowBytes> row{place.type,
                                                     std::uint8_t(place.field >> 24),
                                                     std::uint8_t(place.field >> 16),
                                                     std::uint8_t(place.field >> 8),
                                                     std::uint8_t(place.field),
                                                     std::uint8_t(index >> 8),
                                                     std::uint8_t(index)};
        *out++ = '\2';
        for (int i = 0; i < RowBytes; ++i) *out++ = static_cast<char>(row[std::size_t(i)] - previous[std::size_t(i)]);
        previous = row;
    }

    const QByteArray id = digest_.result().toHex().toUpper();
    const std::string idText = "<" + id.toStdString() + ">";
    PdfDictionary trailer;
    trailer.set("Type", "/XRef")
        .set("Size", pdfInteger(static_cast<long long>(locations_.size())))
        .set("W", "[1 4 2]")
        .set("Root", pdfReference(catalog))
        .set("Info", pdfReference(info))
        .set("ID", pdfArray({idText, idText}))
        .set("DecodeParms", "<</Predictor 12/Columns " + pdfInteger(RowBytes) + ">>");
    writeStream(xref, std::move(trailer), rows, Compression::Flate);
    write("startxref\n" + pdfInteger(static_cast<long long>(xrefOffset)) + "\n%%EOF\n");
    flush();
}

void PdfFile::write(std::string_view bytes) {
    digest_.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    written_ += bytes.size();
    block_ += bytes;
    if (block_.size() >= DeviceBlockBytes) flush();
}

void PdfFile::flush() {
    if (block_.empty()) return;
    if (device_.write(block_.data(), qint64(block_.size())) != qint64(block_.size()))
        throw EngineError("The PDF could not be written: " + device_.errorString().toStdString());
    block_.clear();
}

} // namespace slipforge::docframe::pdf
