#include "PdfEncryption.h"

#include "job/JobError.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <qpdf/qpdf-c.h>

#include <dlfcn.h>

#include <string>

namespace slipforge::jobrun {

namespace {

[[noreturn]] void refuse(const std::string& reason) {
    throw job::JobError("The PDF could not be encrypted: " + reason);
}

// qpdf, with the TLS library it brings, takes a process about ten
// milliseconds to load and start, as long as writing a whole confirmation;
// most runs encrypt nothing. So qpdf is loaded the first time a PDF is
// encrypted, through its C interface, whose functions dlsym can find by name.
struct Qpdf {
    decltype(&qpdf_init) init;
    decltype(&qpdf_cleanup) cleanup;
    decltype(&qpdf_set_suppress_warnings) suppressWarnings;
    decltype(&qpdf_has_error) hasError;
    decltype(&qpdf_get_error) error;
    decltype(&qpdf_get_error_full_text) errorText;
    decltype(&qpdf_read_memory) readMemory;
    decltype(&qpdf_init_write_memory) writeToMemory;
    decltype(&qpdf_set_static_ID) setStaticId;
    decltype(&qpdf_set_r6_encryption_parameters2) setAes256;
    decltype(&qpdf_write) write;
    decltype(&qpdf_get_buffer_length) bufferLength;
    decltype(&qpdf_get_buffer) buffer;
};

template <typename Function>
void find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) refuse(std::string(SLIPFORGE_QPDF_LIBRARY " has no function ") + name + "; reinstall it");
}

Qpdf loadQpdf() {
    // Kept loaded for the process: a batch encrypts many files.
    void* library = dlopen(SLIPFORGE_QPDF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        refuse(std::string("qpdf's library could not be loaded (") + dlerror() + "); install the package " +
               SLIPFORGE_QPDF_PACKAGE);
    Qpdf qpdf{};
    find(library, "qpdf_init", qpdf.init);
    find(library, "qpdf_cleanup", qpdf.cleanup);
    find(library, "qpdf_set_suppress_warnings", qpdf.suppressWarnings);
    find(library, "qpdf_has_error", qpdf.hasError);
    find(library, "qpdf_get_error", qpdf.error);
    find(library, "qpdf_get_error_full_text", qpdf.errorText);
    find(library, "qpdf_read_memory", qpdf.readMemory);
    find(library, "qpdf_init_write_memory", qpdf.writeToMemory);
    find(library, "qpdf_set_static_ID", qpdf.setStaticId);
    find(library, "qpdf_set_r6_encryption_parameters2", qpdf.setAes256);
    find(library, "qpdf_write", qpdf.write);
    find(library, "qpdf_get_buffer_length", qpdf.bufferLength);
    find(library, "qpdf_get_buffer", qpdf.buffer);
    return qpdf;
}

// A failed load is tried again at the next call (a static's initialisation
// that throws is not complete).
const Qpdf& qpdf() {
    static const Qpdf loaded = loadQpdf();
    return loaded;
}

} // namespace

QByteArray encryptPdf(const QByteArray& pdf, const QString& userPassword, const QByteArray& ownerPassword) {
    const Qpdf& q = qpdf();
    qpdf_data data = q.init();
    if (!data) refuse("out of memory");
    const auto cleanup = qScopeGuard([&] { q.cleanup(&data); });
    const auto check = [&](QPDF_ERROR_CODE code) {
        if ((code & QPDF_ERRORS) == 0) return;
        refuse(q.hasError(data) ? q.errorText(data, q.error(data)) : "qpdf reported an error without a description");
    };
    q.suppressWarnings(data, QPDF_TRUE);
    check(q.readMemory(data, "generated PDF", pdf.constData(), static_cast<unsigned long long>(pdf.size()), nullptr));
    check(q.writeToMemory(data));
    // Left alone, qpdf makes the ID's second half from the clock. AES-256
    // derives no key from the ID, so a fixed second half costs nothing and
    // keeps the ID as stable as the first half, which is the PDF's own
    // digest of its content; only the salts, keys and IVs stay random.
    q.setStaticId(data, QPDF_TRUE);
    q.setAes256(data, userPassword.toUtf8().constData(), ownerPassword.constData(),
                /*allow_accessibility=*/QPDF_TRUE, /*allow_extract=*/QPDF_TRUE, /*allow_assemble=*/QPDF_FALSE,
                /*allow_annotate_and_form=*/QPDF_FALSE, /*allow_form_filling=*/QPDF_FALSE,
                /*allow_modify_other=*/QPDF_FALSE, qpdf_r3p_full, /*encrypt_metadata=*/QPDF_TRUE);
    check(q.write(data));
    return QByteArray(reinterpret_cast<const char*>(q.buffer(data)), qsizetype(q.bufferLength(data)));
}

QByteArray randomOwnerPassword() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toHex();
}

} // namespace slipforge::jobrun
