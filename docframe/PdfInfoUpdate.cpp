/*
 * Passes a PDF written by Qt on to another device while changing what it says about itself.
 * writeData() forwards the body, cuts the creation date out of the first object and holds back the
 * end of the file from the cross-reference section on. After Qt has written everything, append()
 * corrects the held offsets, replaces the document ID, and adds an incremental update with a new
 * Info dictionary. written_ counts the bytes the target has taken, so new offsets are measured
 * from it.
 */
#include "PdfInfoUpdate.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace slipforge::docframe {

namespace {

// More than Qt's Info date with its time zone, so that one still arriving is
// held whole until it is complete.
constexpr qsizetype HeldBytes = 256;

// The leading newline keeps the "xref" inside "startxref" from matching.
constexpr char CrossReferences[] = "\nxref\n";

// A document ID of 16 bytes, as long as Qt's own.
constexpr qsizetype IdDigits = 32;

// A PDF text string in UTF-16BE, which every reader takes for any script.
QByteArray pdfText(const QString& text) {
    QByteArray hex("<FEFF");
    // Four digits for each UTF-16 unit: "A" becomes 0041, and a character outside the basic plane
    // gives its two surrogates in turn.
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

// Converted to a fixed offset first, because Qt leaves the offset out of the ISO form of a local
// time.
QByteArray xmpDate(const QDateTime& time) { return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate).toUtf8(); }

// Escapes the markup characters, so a title such as "A & B" becomes "A &amp; B" and the packet
// stays well-formed.
QByteArray xmlText(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

} // namespace

// Takes its values from the same members append() writes to the Info dictionary. PDF/A wants the
// two to agree, so a change to one belongs in the other as well.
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
           "<xmp:CreatorTool>" + xmlText(creator) + "</xmp:CreatorTool>\n";
    if (created)
        xml += "<xmp:CreateDate>" + xmpDate(*created) + "</xmp:CreateDate>\n"
               "<xmp:ModifyDate>" + xmpDate(*created) + "</xmp:ModifyDate>\n";
    xml += "</rdf:Description>\n";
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

// Reports the full length as written although part of it may still be held; those bytes reach the
// target on a later write or in append().
qint64 PdfInfoUpdate::writeData(const char* data, qint64 length) {
    if (targetFailed_) return -1;
    held_.append(data, qsizetype(length));
    if (!infoObjectPassed_) takeOutInfoDate();
    const qsizetype crossReferences = held_.indexOf(CrossReferences);
    // Without a match the last HeldBytes stay back, so a marker split between two writes is found
    // once its rest arrives. With 1000 bytes held, 744 pass. Once a match stands at the front,
    // nothing more passes until append().
    const qsizetype passable = crossReferences >= 0 ? crossReferences : held_.size() - HeldBytes;
    if (passable > 0 && !pass(passable)) return -1;
    return length;
}

// Qt's Info dictionary, its first object, says when it was written.
void PdfInfoUpdate::takeOutInfoDate() {
    const qsizetype objectEnd = held_.indexOf("endobj");
    const qsizetype date = held_.indexOf("/CreationDate (");
    // A date beyond the first "endobj" belongs to another object and is left alone.
    if (date >= 0 && (objectEnd < 0 || date < objectEnd)) {
        qsizetype dateEnd = held_.indexOf(')', date);
        if (dateEnd < 0 || dateEnd + 1 == held_.size()) return;   // the rest of the entry is still to come
        // The line break goes with the entry, so no empty line remains. That is why the search
        // waits for one byte after the bracket.
        if (held_[dateEnd + 1] == '\n') ++dateEnd;
        // Nothing was removed before this point, so the position is the same in Qt's count and in
        // the target's.
        removedAt_ = written_ + date;
        removed_ = dateEnd + 1 - date;
        held_.remove(date, removed_);
        infoObjectPassed_ = true;
        return;
    }
    // Once the first object has ended without a date, later writes skip the search.
    infoObjectPassed_ = objectEnd >= 0;
}

// Qt counted its offsets with the Info date still in: every object after it,
// and the cross-reference section itself, now begins that much earlier.
void PdfInfoUpdate::moveOffsets() {
    if (removed_ == 0) return;
    // Latin-1 maps one byte to one character, so match positions in the string are also positions
    // in held_.
    const QString section = QString::fromLatin1(held_);
    static const QRegularExpression entry(QStringLiteral(R"((\d{10}) \d{5} n)"));
    const qsizetype trailer = section.indexOf(QLatin1String("trailer"));
    for (auto it = entry.globalMatch(section); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (trailer >= 0 && match.capturedStart() > trailer) break;
        const qint64 offset = match.captured(1).toLongLong();
        // With 40 bytes removed at 120, offset 0000000500 becomes 0000000460, while the Info
        // object, which starts before the date, keeps its own. The ten-digit width is kept, so
        // later match positions still hold.
        if (offset > removedAt_)
            held_.replace(match.capturedStart(1), 10, QByteArray::number(offset - removed_).rightJustified(10, '0'));
    }
    // Changed last, because the number may lose a digit and shift what follows: 1000 less 40 is
    // 960.
    static const QRegularExpression startxref(QStringLiteral(R"(startxref\s+(\d+))"));
    const QRegularExpressionMatch match = startxref.match(section);
    if (match.hasMatch())
        held_.replace(match.capturedStart(1), match.capturedLength(1),
                      QByteArray::number(match.captured(1).toLongLong() - removed_));
}

// Qt's /ID [ <hex> <hex> ] in its trailer: both strings become the digest
// of everything written before them.
void PdfInfoUpdate::pinDocumentId() {
    const qsizetype entry = held_.indexOf("/ID [");
    if (entry < 0) return;
    const qsizetype entryEnd = held_.indexOf(']', entry);
    if (entryEnd < 0) return;
    // The bytes before the entry have not gone through pass() yet, so they are added here. The old
    // ID stays out of the digest, and once id_ is set pass() adds nothing more.
    digest_.addData(QByteArrayView(held_).first(entry));
    id_ = digest_.result().toHex().left(IdDigits);
    for (qsizetype from = entry, string = 0; string < 2; ++string) {
        const qsizetype open = held_.indexOf('<', from);
        const qsizetype close = held_.indexOf('>', open + 1);
        if (open < 0 || close < 0 || close > entryEnd) break;
        held_.replace(open + 1, close - open - 1, id_);
        // Continues behind the closing bracket of the string just replaced, to find the second
        // one.
        from = open + 1 + id_.size() + 1;
    }
}

bool PdfInfoUpdate::pass(qsizetype length) {
    if (length == 0) return true;   // an empty write ends a print job's document
    const QByteArrayView bytes = QByteArrayView(held_).first(length);
    if (id_.isEmpty()) digest_.addData(bytes);
    // A short write counts as a failure and is final: from then on writeData() returns -1 and
    // append() returns false.
    if (target_.write(bytes.data(), length) != length) {
        targetFailed_ = true;
        return false;
    }
    written_ += length;
    held_.remove(0, length);
    return true;
}

// Call it once, after Qt has finished the document. On false the target does not hold a complete
// result.
bool PdfInfoUpdate::append(const PdfInfo& info) {
    // Takes the last match, since the same bytes inside an earlier stream would only have started
    // the holding sooner.
    const qsizetype crossReferences = held_.lastIndexOf(CrossReferences);
    if (targetFailed_ || crossReferences < 0 || !pass(crossReferences)) return false;
    moveOffsets();
    pinDocumentId();
    // Read after moveOffsets(), so that /Prev gets the corrected position of Qt's section.
    const QString trailer = QString::fromLatin1(held_.mid(held_.lastIndexOf("trailer")));
    const auto match = [&](const char* pattern) {
        return QRegularExpression(QLatin1String(pattern)).match(trailer).captured(1);
    };
    const QString size = match(R"(/Size (\d+))");
    const QString root = match(R"(/Root (\d+ \d+ R))");
    const QString previousXref = match(R"(startxref\s+(\d+))");
    if (size.isEmpty() || root.isEmpty() || previousXref.isEmpty() || !pass(held_.size())) return false;
    // Qt's trailer had no ID to replace, so the digest now covers the whole of what was passed.
    if (id_.isEmpty()) id_ = digest_.result().toHex().left(IdDigits);

    // /Size is one more than the highest object number, so it is the first free one: with /Size 12
    // the new object is 12 and the new size 13.
    const QByteArray object = size.toLatin1();
    // One past written_, because the update starts with a line break.
    const qint64 objectAt = written_ + 1;
    QByteArray update = "\n" + object + " 0 obj\n<<\n/Title " + pdfText(info.document.title) + "\n/Author " +
                        pdfText(info.document.author) + "\n/Subject " + pdfText(info.document.subject) +
                        "\n/Creator " + pdfText(info.creator) + "\n/Producer " + pdfText(info.creator) + "\n";
    if (info.created) update += "/CreationDate " + pdfDate(*info.created) + "\n/ModDate " + pdfDate(*info.created) + "\n";
    update += ">>\nendobj\n";
    const qint64 xrefAt = written_ + update.size();
    // The section lists just the new object. A cross-reference entry must be exactly 20 bytes,
    // which the space before the line break makes up.
    update += "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(size.toInt() + 1) + "\n/Root " + root.toLatin1() +
              "\n/Info " + object + " 0 R\n/Prev " + previousXref.toLatin1() + "\n/ID [<" + id_ + "> <" + id_ +
              ">]\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    held_ = update;
    return pass(held_.size());
}

} // namespace slipforge::docframe
