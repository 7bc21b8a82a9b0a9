/*
 * Compresses bytes in memory through a qpdf pipeline and wraps the result in a new stream object.
 */
#include "PdfStreams.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

namespace slipforge::docframe::pdf {

QPDFObjectHandle flateStream(QPDF& pdf, std::string_view data) {
    Pl_Buffer compressed("compressed stream");
    Pl_Flate flate("flate", &compressed, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // Flushes what the compressor still holds; the buffer can be taken only after this.
    flate.finish();
    QPDFObjectHandle stream = pdf.newStream();
    // The data is already compressed, so the filter is named with it.
    stream.replaceStreamData(compressed.getBufferSharedPointer(), QPDFObjectHandle::newName("/FlateDecode"),
                             QPDFObjectHandle::newNull());
    return stream;
}

} // namespace slipforge::docframe::pdf
