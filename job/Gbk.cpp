#include "Gbk.h"

#include "GbkCharacters.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace slipforge::job {

namespace {

// Qt's GBK codec (ICU's code page 936) replaces every invalid sequence and goes
// on with the next byte, but it silently drops a lead byte at the very end.
bool endsInsideCharacter(std::string_view bytes) {
    if (bytes.empty() || !isLeadByte(static_cast<unsigned char>(bytes.back()))) return false;
    return characterLength(bytes, startOfCharacterHolding(bytes, bytes.size() - 1)) == 1;
}

} // namespace

QString fromGbk(std::string_view bytes) {
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (endsInsideCharacter(bytes)) text += QChar::ReplacementCharacter;
    return text;
}

std::string toGbk(const QString& text) {
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::size_t wholeCharacterPrefix(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    if (limit == 0) return 0;
    const std::size_t last = startOfCharacterHolding(bytes, limit - 1);
    return last + characterLength(bytes, last) > limit ? last : limit;
}

} // namespace slipforge::job
