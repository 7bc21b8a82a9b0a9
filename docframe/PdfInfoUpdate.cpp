#include "PdfInfoUpdate.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace slipforge::docframe {

namespace {

// Qt's trailer with its startxref fits in far less.
constexpr qsizetype TailBytes = 1024;

// A PDF text string in UTF-16BE, which every reader takes for any script.
QByteArray pdfText(const QString& text) {
    QByteArray hex("<FEFF");
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray pdfDate(const QDateTime& time) {
    const int offset = time.offsetFromUtc();
    const QByteArray zone = offset == 0 ? QByteArray("Z")
                                        : QByteArray(offset > 0 ? "+" : "-") +
                                              QTime(0, 0).addSecs(std::abs(offset)).toString("HH'mm'").toLatin1() + "'";
    return "(D:" + time.toString("yyyyMMddHHmmss").toLatin1() + zone + ")";
}

QByteArray xmpDate(const QDateTime& time) { return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate).toUtf8(); }

QByteArray xmlText(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

} // namespace

QByteArray PdfInfo::xmp() const {
    QByteArray xml;
    xml += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    xml += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<dc:format>application/pdf</dc:format>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(document.title) +
           "</rdf:li></rdf:Alt></dc:title>\n"
           "<dc:creator><rdf:Seq><rdf:li>" + xmlText(document.author) + "</rdf:li></rdf:Seq></dc:creator>\n"
           "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(document.subject) +
           "</rdf:li></rdf:Alt></dc:description>\n"
           "</rdf:Description>\n";
    xml += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "<xmp:CreatorTool>" + xmlText(creator) + "</xmp:CreatorTool>\n"
           "<xmp:CreateDate>" + xmpDate(created) + "</xmp:CreateDate>\n"
           "<xmp:ModifyDate>" + xmpDate(created) + "</xmp:ModifyDate>\n"
           "</rdf:Description>\n";
    xml += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "<pdf:Producer>" + xmlText(creator) + "</pdf:Producer>\n"
           "</rdf:Description>\n";
    if (pdfA)
        xml += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
               "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
               "</rdf:Description>\n";
    xml += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xml;
}

PdfInfoUpdate::PdfInfoUpdate(QIODevice& target) : target_(target) { open(QIODevice::WriteOnly); }

qint64 PdfInfoUpdate::writeData(const char* data, qint64 length) {
    const qint64 passed = target_.write(data, length);
    if (passed <= 0) return passed;
    written_ += passed;
    tail_.append(data, qsizetype(passed));
    if (tail_.size() > 2 * TailBytes) tail_.remove(0, tail_.size() - TailBytes);
    return passed;
}

bool PdfInfoUpdate::append(const PdfInfo& info) {
    const QString trailer = QString::fromLatin1(tail_.mid(tail_.lastIndexOf("trailer")));
    const auto match = [&](const char* pattern) {
        return QRegularExpression(QLatin1String(pattern)).match(trailer).captured(1);
    };
    const QString size = match(R"(/Size (\d+))");
    const QString root = match(R"(/Root (\d+ \d+ R))");
    const QString id = match(R"((/ID \[[^\]]*\]))");
    const QString previousXref = match(R"(startxref\s+(\d+))");
    if (size.isEmpty() || root.isEmpty() || previousXref.isEmpty()) return false;

    const QByteArray object = size.toLatin1();
    const qint64 objectAt = written_ + 1;
    QByteArray update = "\n" + object + " 0 obj\n<<\n/Title " + pdfText(info.document.title) + "\n/Author " +
                        pdfText(info.document.author) + "\n/Subject " + pdfText(info.document.subject) +
                        "\n/Creator " + pdfText(info.creator) + "\n/Producer " + pdfText(info.creator) +
                        "\n/CreationDate " + pdfDate(info.created) + "\n/ModDate " + pdfDate(info.created) +
                        "\n>>\nendobj\n";
    const qint64 xrefAt = written_ + update.size();
    update += "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(size.toInt() + 1) + "\n/Root " + root.toLatin1() +
              "\n/Info " + object + " 0 R\n/Prev " + previousXref.toLatin1() + "\n" +
              (id.isEmpty() ? QByteArray() : id.toLatin1() + "\n") + ">>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    return write(update) == update.size();
}

} // namespace slipforge::docframe
