#pragma once

#include "DocumentInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

namespace slipforge::docframe {

// The document information a PDF carries twice, in its Info dictionary and
// in its XMP metadata; PDF/A wants the two to agree, so both are made from
// this one record.
struct PdfInfo {
    DocumentInfo document;
    QString creator;
    QDateTime created;
    bool pdfA = false;

    QByteArray xmp() const;
};

// Passes a PDF through to another device while remembering its end, so that
// once the PDF is complete a new Info dictionary (Qt's writer has no author
// or subject) can be added as an incremental update: nothing written is ever
// read back or rewritten, so the target may be a pipe or a print job.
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
    QIODevice& target_;
    qint64 written_ = 0;
    QByteArray tail_;   // the last bytes written, enough to hold the trailer
};

} // namespace slipforge::docframe
