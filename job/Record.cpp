#include "Record.h"

#include "Blanks.h"
#include "GbkCharacters.h"

#include <algorithm>
#include <utility>

namespace slipforge::job {

namespace {

// The quote character as it is removed from a field: a letter in both cases.
struct Quote {
    explicit Quote(char q) : lower(q), upper(q) {
        if (q >= 'a' && q <= 'z') upper = static_cast<char>(q - 'a' + 'A');
        if (q >= 'A' && q <= 'Z') lower = static_cast<char>(q - 'A' + 'a');
    }
    bool matches(char c) const { return c == lower || c == upper; }
    char lower;
    char upper;
};

// Removes the quote character where it stands as a character of its own; a
// byte of a double-byte character that happens to equal it is kept.
std::string withoutQuotes(std::string_view value, const Quote& quote) {
    if (value.find(quote.lower) == std::string_view::npos && value.find(quote.upper) == std::string_view::npos)
        return std::string(value);
    std::string result;
    result.reserve(value.size());
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = characterLength(value, at);
        if (length == 2 || !quote.matches(value[at])) result.append(value.substr(at, length));
        at += length;
    }
    return result;
}

// A record written in the quoted form begins and ends with the quote character
// (blanks around the line aside); a closing quote that is the second byte of a
// Chinese character does not count.
bool isQuotedForm(std::string_view line, const Quote& quote) {
    const std::string_view text = trimBlanks(line);
    return text.size() >= 2 && quote.matches(text.front()) && quote.matches(text.back()) &&
           startOfCharacterHolding(text, text.size() - 1) == text.size() - 1;
}

bool quoteFollows(std::string_view text, std::size_t at, const Quote& quote) {
    while (at < text.size() && isBlank(static_cast<unsigned char>(text[at]))) ++at;
    return at < text.size() && characterLength(text, at) == 1 && quote.matches(text[at]);
}

// In a quoted record a delimiter separates fields only between a closing and
// an opening quote character (blanks between them aside), so a delimiter inside
// a quoted value, such as the comma of an address, stays in the value. The
// search starts at `from`, past an opening quote, so that a value made of the
// delimiter alone stays a value. Walks whole characters, so the second byte of
// a Chinese character never separates.
std::size_t findSeparator(std::string_view rest, std::size_t from, char delimiter, const Quote& quote) {
    bool quoteBefore = false;
    for (std::size_t at = from; at < rest.size();) {
        const std::size_t length = characterLength(rest, at);
        const char c = rest[at];
        if (length == 1 && c == delimiter && quoteBefore && quoteFollows(rest, at + 1, quote)) return at;
        if (length == 2 || !isBlank(static_cast<unsigned char>(c))) quoteBefore = length == 1 && quote.matches(c);
        at += length;
    }
    return std::string_view::npos;
}

// Each field is cut from the front of what is left of the line, up to the next
// delimiter (in a quoted record, the next one that separates fields); the character
// just before a delimiter and the one just after it are the quote characters of
// a well-formed record and are dropped. Those dropped characters are whole GBK
// characters, so an unquoted Chinese value loses a character, never half of one.
// Calls visit(value, followedByDelimiter) for each field in turn, its value
// with blanks trimmed and, but for the last field, its quote characters still in.
template <class Visit>
void forEachField(std::string_view line, char delimiter, const Quote& quote, Visit visit) {
    const bool quoted = isQuotedForm(line, quote);
    std::string_view rest = line;
    // What is left for a later field begins past that field's opening quote;
    // the line still begins with the first field's, so its search skips it.
    std::size_t valueStart = quoted ? std::size_t(trimBlanks(line).data() - line.data()) + 1 : 0;
    while (!rest.empty()) {
        const std::size_t at =
            quoted ? findSeparator(rest, std::exchange(valueStart, 0), delimiter, quote) : rest.find(delimiter);
        if (at == std::string_view::npos) {
            // The last field loses its final character (its closing quote) and
            // keeps every other quote character.
            visit(trimBlanks(rest.substr(0, startOfCharacterHolding(rest, rest.size() - 1))), false);
            return;
        }
        const std::size_t valueEnd = at == 0 ? 0 : startOfCharacterHolding(rest, at - 1);
        visit(trimBlanks(rest.substr(0, valueEnd)), true);
        std::size_t next = at + 1;
        if (next < rest.size()) next += characterLength(rest, next);
        rest = trimBlanks(rest.substr(next));
    }
}

} // namespace

char recordType(std::string_view line) { return line.size() >= 2 ? line[1] : '\0'; }

std::optional<int> FindHeaderRecord(const JobLines& lines, int firstRecordLine, int lastLine) {
    // Lines past the last one are empty and never records.
    const int last = std::min(lastLine, lines.count());
    for (int n = std::max(firstRecordLine, 1); n <= last; ++n)
        if (recordType(lines.line(n)) == '1') return n;
    return std::nullopt;
}

std::vector<RecordField> SplitRecord(std::string_view line, char delimiter, char quote) {
    const Quote quoteChar(quote);
    std::vector<RecordField> fields;
    fields.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter)) + 1);
    forEachField(line, delimiter, quoteChar, [&](std::string_view value, bool delimited) {
        const int number = static_cast<int>(fields.size()) + 1;
        fields.push_back({number, delimited ? withoutQuotes(value, quoteChar) : std::string(value), delimited});
    });
    return fields;
}

int CountRecordFields(std::string_view line, char delimiter, char quote) {
    int count = 0;
    forEachField(line, delimiter, Quote(quote), [&](std::string_view, bool) { ++count; });
    return count;
}

} // namespace slipforge::job
