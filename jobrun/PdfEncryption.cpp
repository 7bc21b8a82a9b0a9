#include "PdfEncryption.h"

#include "job/JobError.h"

#include <QRandomGenerator>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace slipforge::jobrun {

QByteArray encryptPdf(const QByteArray& pdf, const QString& userPassword, const QByteArray& ownerPassword) {
    try {
        QPDF in;
        in.processMemoryFile("generated PDF", pdf.constData(), std::size_t(pdf.size()));
        QPDFWriter writer(in);
        writer.setOutputMemory();
        // Left alone, qpdf makes the ID's second half from the clock. AES-256
        // derives no key from the ID, so a fixed second half costs nothing and
        // keeps the ID as stable as the first half, which is the PDF's own
        // digest of its content; only the salts, keys and IVs stay random.
        writer.setStaticID(true);
        writer.setR6EncryptionParameters(userPassword.toUtf8().constData(), ownerPassword.constData(),
                                         /*allow_accessibility=*/true, /*allow_extract=*/true,
                                         /*allow_assemble=*/false, /*allow_annotate_and_form=*/false,
                                         /*allow_form_filling=*/false, /*allow_modify_other=*/false, qpdf_r3p_full,
                                         /*encrypt_metadata=*/true);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& error) {
        throw job::JobError(std::string("The PDF could not be encrypted: ") + error.what());
    }
}

QByteArray randomOwnerPassword() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toHex();
}

} // namespace slipforge::jobrun
