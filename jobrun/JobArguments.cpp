/*
 * Takes the job path, field delimiter and quote character from the host's command line.
 * fromCommandLine copies the first three arguments without judging them; the delimiter and quote
 * functions later pick one character each by position through characterAt, which yields the
 * character, nothing or an error.
 */
#include "JobArguments.h"

#include "job/Blanks.h"
#include "job/JobError.h"

#include <QList>
#include <QString>

#include <cstring>
#include <optional>

namespace slipforge::jobrun {

namespace {

constexpr int DelimiterPosition = 16;
constexpr int QuotePosition = 15;
constexpr char DefaultDelimiter = ',';
constexpr char DefaultQuote = '"';
// Hosts that cannot pass a double quotation mark on a command line pass this.
constexpr char QuoteStandIn = '@';

// The character at `position` (from 1) of the argument, or nothing when the
// argument is shorter or the character is a blank.
std::optional<char32_t> characterAt(std::string_view argument, int position, const char* what, int argumentNumber) {
    // Counted in code points, so a Chinese character ahead of the position counts as one, although
    // it takes three bytes in UTF-8.
    const QList<uint> characters = QString::fromUtf8(argument.data(), qsizetype(argument.size())).toUcs4();
    if (characters.size() < position) return std::nullopt;
    const char32_t character = characters[position - 1];
    // Control characters count as blanks too, so a tab in that place leads to the default.
    if (character <= U' ') return std::nullopt;
    if (character > 0x7F)
        throw job::JobError(QStringLiteral("The %1 in argument %2 (its %3th character, \"%4\") is not a "
                                           "single-byte character; put an ASCII character in that place")
                                .arg(QLatin1String(what))
                                .arg(argumentNumber)
                                .arg(position)
                                .arg(QString::fromUcs4(&character, 1))
                                .toStdString());
    // At most 0x7F here, so the callers' casts to char lose nothing.
    return character;
}

} // namespace

JobArguments JobArguments::fromCommandLine(int argc, const char* const* argv) {
    // With argc 2, argument(1) is the path while arguments 2 and 3 are empty, which later gives
    // the default delimiter and quote.
    auto argument = [&](int n) { return n < argc ? std::string(argv[n]) : std::string(); };
    return JobArguments{argument(1), argument(2), argument(3)};
}

InformationRequest informationRequestOf(int argc, const char* const* argv) {
    // Further arguments turn "--help" into an ordinary job path.
    if (argc != 2) return InformationRequest::None;
    if (std::strcmp(argv[1], "--help") == 0) return InformationRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0) return InformationRequest::Version;
    return InformationRequest::None;
}

std::string JobArguments::loadPath() const { return std::string(job::trimBlanks(jobPath)); }

char delimiterFromArgument(std::string_view argument) {
    const auto character = characterAt(argument, DelimiterPosition, "field delimiter", 2);
    return character ? char(*character) : DefaultDelimiter;
}

char quoteFromArgument(std::string_view argument) {
    const auto character = characterAt(argument, QuotePosition, "quote character", 3);
    return character && *character != char32_t(QuoteStandIn) ? char(*character) : DefaultQuote;
}

} // namespace slipforge::jobrun
