#pragma once

#include "../DocumentInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qpdf/QPDF.hh>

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
    // Sets the trailer's Info and the catalog's Metadata.
    void addTo(QPDF& pdf) const;
};

// Gives the file the output intent PDF/A wants: its colours are device RGB,
// meant as sRGB, with the profile (Debian's, built in) to say what that is.
// Throws EngineError when the profile is missing from the build.
void addSrgbOutputIntent(QPDF& pdf);

} // namespace slipforge::docframe::pdf
