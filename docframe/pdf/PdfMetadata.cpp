#include "PdfMetadata.h"

#include "../EngineError.h"

#include <QFile>

#include <qpdf/QPDFObjectHandle.hh>

namespace slipforge::docframe::pdf {

namespace {

QByteArray xmlText(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Both dates in UTC, so that they read the same wherever the file is made.
QByteArray xmpDate(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate).toUtf8(); }

std::string infoDate(const QDateTime& time) {
    return ("D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z").toStdString();
}

QPDFObjectHandle text(const QString& value) { return QPDFObjectHandle::newUnicodeString(value.toStdString()); }

} // namespace

QByteArray PdfMetadata::xmp() const {
    QByteArray xml;
    xml += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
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
    if (pdfA)
        xml += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
               "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
               "</rdf:Description>\n";
    xml += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xml;
}

void PdfMetadata::addTo(QPDF& pdf) const {
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Title", text(document.title));
    info.replaceKey("/Author", text(document.author));
    info.replaceKey("/Subject", text(document.subject));
    info.replaceKey("/Creator", text(creator));
    info.replaceKey("/Producer", text(creator));
    if (created) {
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(infoDate(*created)));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(infoDate(*created)));
    }
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

    // Left uncompressed, as XMP is meant to be found by tools that read no PDF.
    const QByteArray packet = xmp();
    QPDFObjectHandle metadata = pdf.newStream(packet.toStdString());
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", metadata);
}

void addSrgbOutputIntent(QPDF& pdf) {
    QFile profileFile(QStringLiteral(":/slipforge/pdf/sRGB.icc"));
    if (!profileFile.open(QIODevice::ReadOnly))
        throw EngineError("The sRGB colour profile PDF/A needs is missing from this build of Slipforge");
    const QByteArray profileBytes = profileFile.readAll();
    QPDFObjectHandle profile = pdf.newStream(profileBytes.toStdString());
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent =
        QPDFObjectHandle::parse("<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
                                " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) >>");
    intent.replaceKey("/DestOutputProfile", profile);
    pdf.getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray({pdf.makeIndirectObject(intent)}));
}

} // namespace slipforge::docframe::pdf
