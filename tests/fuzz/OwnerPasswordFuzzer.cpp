// Feeds arbitrary bytes to the check of an owner password file's content.
// Besides crashes and sanitizer reports it stops on a broken promise: the
// content is refused with a message naming the file, or it is UTF-8 of at most
// 4096 bytes without NUL and gives the first line trimmed (after a byte order
// mark) as the password, which is a usable PDF password and comes back alike
// from a file holding it alone on a CR LF line after a byte order mark.
#include "Promise.h"

#include "tools/OwnerPasswordFile.h"
#include "tools/PdfPassword.h"
#include "tools/RenderOptions.h"

#include <QStringDecoder>

#include <cstdint>
#include <string_view>

namespace {

using namespace slipforge::tools;
using slipforge::fuzz::require;

const QString File = QStringLiteral("fuzz.pw");

// Stateless: a sequence cut short by the end of the text is an error too, not
// the start of a character still to come.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding happens on conversion
    return !decoder.hasError();
}

QByteArray firstLineTrimmed(QByteArray content) {
    if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
    const qsizetype end = content.indexOf('\n');
    return (end < 0 ? content : content.left(end)).trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray password;
    try {
        password = ownerPasswordFromContent(content, File);
    } catch (const UsageError& error) {
        require(std::string_view(error.what()).starts_with("the owner password file \"fuzz.pw\" cannot be used: "),
                "the message names the file");
        return 0;
    }
    require(content.size() <= MaxOwnerPasswordFileBytes && !content.contains('\0') && isUtf8(content),
            "only UTF-8 text of at most 4096 bytes without NUL is taken");
    require(password == firstLineTrimmed(content), "the password is the first line, trimmed");
    require(!password.isEmpty() && password.size() <= MaxPasswordBytes && passwordProblem(password).isEmpty(),
            "the password is a usable PDF password");
    // As a Windows editor saves it; the byte order mark keeps a password that
    // starts with one whole.
    require(ownerPasswordFromContent("\xEF\xBB\xBF" + password + "\r\n", File) == password,
            "a password alone on its line comes back");
    return 0;
}
