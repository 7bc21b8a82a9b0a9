#pragma once

#include "DocumentInfo.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <optional>

namespace slipforge::docframe {

// The document information a PDF carries twice, in its Info dictionary and
// in its XMP metadata; PDF/A wants the two to agree, so both are made from
// this one record. Without a creation date neither carries one.
struct PdfInfo {
    DocumentInfo document;
    QString creator;
    std::optional<QDateTime> created;
    bool pdfA = false;

    QByteArray xmp() const;
};

// Passes a PDF through to another device while remembering its end, so that
// once the PDF is complete a new Info dictionary (Qt's writer has no author
// or subject) can be added as an incremental update: nothing passed on is
// ever read back or rewritten, so the target may be a pipe or a print job.
//
// The same document must come out as the same bytes, so what Qt's writer
// makes up on its own is settled on the way: the clock time in its Info
// dictionary is taken out (the update's Info dictionary says when the document
// was made, if anyone said), with the offsets in its cross-reference section
// moved to match, which is held back for that until the PDF is complete; and
// the random document ID it writes for PDF/A becomes a digest of every byte
// before it. A PDF whose writer gave no ID gets the digest of the whole of it.
class PdfInfoUpdate : public QIODevice {
public:
    explicit PdfInfoUpdate(QIODevice& target);

    // Appends the update after the PDF written so far. Returns false when the
    // PDF's trailer cannot be understood or the target refuses the bytes.
    bool append(const PdfInfo& info);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    void takeOutInfoDate();
    void moveOffsets();
    void pinDocumentId();
    bool pass(qsizetype length);   // the first `length` held bytes, on to the target

    QIODevice& target_;
    qint64 written_ = 0;
    QByteArray held_;   // the newest bytes, and everything from the cross-reference section on
    bool targetFailed_ = false;
    bool infoObjectPassed_ = false;   // Qt's Info dictionary is its first object
    qint64 removedAt_ = 0;            // where in Qt's count the Info date began
    qsizetype removed_ = 0;           // and its length
    QCryptographicHash digest_{QCryptographicHash::Sha256};   // of the bytes before the ID
    QByteArray id_;   // the document ID in hex digits, once known
};

} // namespace slipforge::docframe
