#pragma once

#include "../DocumentInfo.h"
#include "PdfFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace slipforge::docframe::pdf {

// What the document says about itself, written twice, in the Info dictionary
// and in the XMP metadata, from this one record, so the two agree as PDF/A
// wants. Without a creation date neither carries one.
struct PdfMetadata {
    DocumentInfo document;
    QString creator; // "Slipforge <version>": creator and producer alike
    std::optional<QDateTime> created;
    bool pdfA = false; // PDF/A-2b: identified in the XMP

    QByteArray xmp() const;
    // Writes the XMP stream, named in the catalog's Metadata, and the Info
    // dictionary, whose object it returns for the trailer.
    ObjectRef addTo(PdfFile& file, PdfDictionary& catalog) const;
};

// Gives the file the output intent PDF/A wants: its colours are device RGB,
// meant as sRGB, with the profile (Debian's, built in) to say what that is.
// Throws EngineError when the profile is missing from the build.
void addSrgbOutputIntent(PdfFile& file, PdfDictionary& catalog);

} // namespace slipforge::docframe::pdf
