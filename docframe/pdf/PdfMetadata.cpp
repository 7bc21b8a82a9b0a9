/*
 * Writes one metadata record in two forms, an uncompressed XMP packet hung on the catalog and an
 * Info dictionary returned to the caller, and separately adds the sRGB output intent. Both forms
 * draw on the same fields and the same optional date, so a field added to or changed in one needs
 * the same in the other. The two date helpers differ only in notation.
 */
#include "PdfMetadata.h"

#include "../EngineError.h"

#include <QFile>

namespace slipforge::docframe::pdf {

namespace {

// Escaping comes before encoding, so an ampersand or angle bracket in a title cannot break the
// XML.
QByteArray xmlText(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Both dates in UTC, so that they read the same wherever the file is made.
QByteArray xmpDate(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate).toUtf8(); }

// The time is converted to UTC before formatting, which is what makes the fixed Z true: 08:30:00
// at UTC+8 is written as 003000Z.
std::string infoDate(const QDateTime& time) {
    return pdfByteString(
        ("D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z").toStdString());
}

} // namespace

QByteArray PdfMetadata::xmp() const {
    QByteArray xml;
    // The bytes in the begin attribute are the UTF-8 byte order mark, matching the encoding
    // xmlText produces.
    xml += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    // Title, author and subject are written even when empty, as they are in the Info dictionary.
    xml += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<dc:format>application/pdf</dc:format>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           xmlText(document.title) +
           "</rdf:li></rdf:Alt></dc:title>\n"
           "<dc:creator><rdf:Seq><rdf:li>" +
           xmlText(document.author) +
           "</rdf:li></rdf:Seq></dc:creator>\n"
           "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           xmlText(document.subject) +
           "</rdf:li></rdf:Alt></dc:description>\n"
           "</rdf:Description>\n";
    xml += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "<xmp:CreatorTool>" +
           xmlText(creator) + "</xmp:CreatorTool>\n";
    // The file is written in one go, so its modification date is its creation date.
    if (created)
        xml += "<xmp:CreateDate>" + xmpDate(*created) +
               "</xmp:CreateDate>\n"
               "<xmp:ModifyDate>" +
               xmpDate(*created) + "</xmp:ModifyDate>\n";
    xml += "</rdf:Description>\n";
    xml += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "<pdf:Producer>" +
           xmlText(creator) +
           "</pdf:Producer>\n"
           "</rdf:Description>\n";
    // This only declares conformance; the output intent comes from addSrgbOutputIntent, which has
    // to be called as well.
    if (pdfA)
        xml += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
               "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
               "</rdf:Description>\n";
    xml += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xml;
}

ObjectRef PdfMetadata::addTo(PdfFile& file, PdfDictionary& catalog) const {
    // Left uncompressed, as XMP is meant to be found by tools that read no PDF.
    const QByteArray packet = xmp();
    PdfDictionary metadata;
    metadata.set("Type", "/Metadata").set("Subtype", "/XML");
    catalog.set("Metadata", pdfReference(file.addStream(
                                std::move(metadata), std::string_view(packet.constData(), std::size_t(packet.size())),
                                PdfFile::Compression::None)));

    PdfDictionary info;
    info.set("Title", pdfTextString(document.title))
        .set("Author", pdfTextString(document.author))
        .set("Subject", pdfTextString(document.subject))
        .set("Creator", pdfTextString(creator))
        .set("Producer", pdfTextString(creator));
    // Tests the same optional as xmp(), so the dates appear in both places or in neither.
    if (created) info.set("CreationDate", infoDate(*created)).set("ModDate", infoDate(*created));
    return file.add(info.text());
}

void addSrgbOutputIntent(PdfFile& file, PdfDictionary& catalog) {
    QFile profileFile(QStringLiteral(":/slipforge/pdf/sRGB.icc"));
    // Checked before anything is added, so a failure leaves the file and the catalog as they were.
    if (!profileFile.open(QIODevice::ReadOnly))
        throw EngineError("The sRGB colour profile PDF/A needs is missing from this build of Slipforge");
    const QByteArray profileBytes = profileFile.readAll();
    PdfDictionary profile;
    // The number of colour components in the profile: three, for RGB.
    profile.set("N", "3");
    PdfDictionary intent;
    intent.set("Type", "/OutputIntent")
        .set("S", "/GTS_PDFA1")
        .set("OutputConditionIdentifier", "(sRGB IEC61966-2.1)")
        .set("RegistryName", "(http://www.color.org)")
        .set("Info", "(sRGB IEC61966-2.1)")
        .set("DestOutputProfile",
             pdfReference(file.addStream(
                 std::move(profile), std::string_view(profileBytes.constData(), std::size_t(profileBytes.size())))));
    // The catalog entry is an array, even for a single intent.
    catalog.set("OutputIntents", "[" + pdfReference(file.add(intent.text())) + "]");
}

} // namespace slipforge::docframe::pdf
