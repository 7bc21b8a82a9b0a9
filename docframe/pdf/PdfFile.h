#pragma once

#include "PdfSyntax.h"

#include "memory/FreshPages.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace slipforge::docframe::pdf {

// The file itself, written front to back onto a device that need not seek (a
// file, a pipe to the printer, a buffer): objects as they are given, the
// small ones gathered into compressed object streams, and at the end a
// compressed cross-reference stream and the trailer, whose document ID is a
// digest of every byte before it, so that the same objects give the same
// file.
//
// A tagged statement holds tens of thousands of small objects (its structure
// elements); here each costs the bytes of its text until its object stream
// is full, and eight bytes of cross-reference before compression.
class Deflater;
class BackgroundDeflater;

class PdfFile {
public:
    explicit PdfFile(QIODevice& device);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A number for an object written later, so that others can refer to it first.
    ObjectRef reserve();

    // An object that is not a stream (`value` is its text): written into
    // the current object stream.
    void put(ObjectRef object, std::string_view value);
    ObjectRef add(std::string_view value);

    enum class Compression { Flate, None };
    // A stream, written at once: `dictionary` holds its own entries; Length
    // and Filter are added here.
    void putStream(ObjectRef object, PdfDictionary dictionary, std::string_view data,
                   Compression compression = Compression::Flate);
    ObjectRef addStream(PdfDictionary dictionary, std::string_view data, Compression compression = Compression::Flate);
    // A stream compressed on another thread while the caller goes on (a
    // page's content, while the next page is generated). Such streams take
    // their places in the file in the order they were given, before whatever
    // is written next, so the bytes do not depend on the threads' timing. A
    // few wait at most: beyond them the caller waits for the oldest.
    void putStreamSoon(ObjectRef object, PdfDictionary dictionary, std::string data);
    // Writes every stream putStreamSoon was given, waiting for those still
    // compressing.
    void writeCompressedStreams() { writePending(); }

    // Writes what is left, the cross-reference stream and the trailer naming
    // `catalog` and `info`. Throws EngineError when a reserved object was
    // never written.
    void finish(ObjectRef catalog, ObjectRef info);

private:
    // Where an object is: at an offset of the file, or the index-th object
    // of an object stream.
    struct Location {
        std::uint8_t type = 0; // 0 not written, 1 in the file, 2 in an object stream
        std::uint32_t field = 0;
        std::uint16_t index = 0;
    };

    struct Pending;
    void writePending(std::size_t keep = 0);
    void writeObjectStream();
    void writeStream(ObjectRef object, PdfDictionary dictionary, std::string_view data, Compression compression);
    std::uint32_t offset() const; // where the next byte goes
    void write(std::string_view bytes);
    void flush();
    Location& location(ObjectRef object);

    QIODevice& device_;
    std::unique_ptr<Deflater> deflater_;
    std::unique_ptr<BackgroundDeflater> background_; // putStreamSoon's
    std::deque<Pending> pending_;                    // oldest first, as the deflater has them
    QCryptographicHash digest_{QCryptographicHash::Md5};
    std::string block_; // bytes not yet given to the device
    std::uint64_t written_ = 0;
    // By object number; 0 heads the free list. A statement's hundred thousand
    // objects take a megabyte, grown on the page writer's thread.
    std::vector<Location, memory::PopulatedAllocator<Location>> locations_ =
        std::vector<Location, memory::PopulatedAllocator<Location>>(1);
    // The object stream being filled: the numbers and offsets of its
    // objects, and their text.
    std::string streamIndex_;
    std::string streamObjects_;
    std::vector<ObjectRef> streamMembers_;
};

// Compresses with Flate (zlib's format), through libdeflate: at the same level
// it is faster and compresses better than zlib (the 10,000-transaction
// statement at level 6: 2.08 MB in place of zlib's 2.36, written in a tenth
// less time). One per thread: a compressor is not shared.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `data` compressed, into a buffer the next call reuses. Throws EngineError.
    std::string_view deflate(std::string_view data);
    // `data` compressed. Throws EngineError.
    std::string deflated(std::string_view data) { return std::string(deflate(data)); }

private:
    libdeflate_compressor* compressor_;
    // Left uninitialised: the compressor writes only the bytes it makes, a
    // fraction of the bound it is given, and untouched pages cost nothing.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

} // namespace slipforge::docframe::pdf
