#pragma once

#include <QByteArray>
#include <QString>

namespace slipforge::jobrun {

// Encrypts a complete PDF held in memory with AES-256 (qpdf): it opens only
// with `userPassword` (or the owner password); printing and copying text are
// allowed, changes are not. Throws job::JobError when qpdf refuses the PDF.
QByteArray encryptPdf(const QByteArray& pdf, const QString& userPassword, const QByteArray& ownerPassword);

// A fresh owner password for one file, for when none is given: nobody knows
// it, so nobody can lift the restrictions with it.
QByteArray randomOwnerPassword();

} // namespace slipforge::jobrun
