#include "Record.h"

#include "Blanks.h"
#include "GbkCharacters.h"

#include <algorithm>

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

} // namespace

char recordType(std::string_view line) { return line.size() >= 2 ? line[1] : '\0'; }

void FindHeaderRecord(const JobLines& lines, int firstRecordLine, int lastLine, int& headerLine) {
    // Lines past the last one are empty and never records.
    const int last = std::min(lastLine, lines.count());
    for (int n = std::max(firstRecordLine, 1); n <= last; ++n) {
        if (recordType(lines.line(n)) == '1') {
            headerLine = n;
            return;
        }
    }
}

// Each field is cut from the front of what is left of the line; the character
// just before a delimiter and the one just after it are the quote characters of
// a well-formed record and are dropped. Those dropped characters are whole GBK
// characters, so an unquoted Chinese value loses a character, never half of one.
std::vector<RecordField> SplitRecord(std::string_view line, char delimiter, char quote) {
    const Quote quoteChar(quote);
    std::vector<RecordField> fields;
    fields.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter)) + 1);
    std::string_view rest = line;
    int number = 1;
    while (!rest.empty()) {
        const std::size_t at = rest.find(delimiter);
        if (at == std::string_view::npos) {
            // The last field loses its final character (its closing quote) and
            // keeps every other quote character.
            const std::string_view value = rest.substr(0, startOfCharacterHolding(rest, rest.size() - 1));
            fields.push_back({number, std::string(trimBlanks(value)), false});
            break;
        }
        const std::size_t valueEnd = at == 0 ? 0 : startOfCharacterHolding(rest, at - 1);
        fields.push_back({number, withoutQuotes(trimBlanks(rest.substr(0, valueEnd)), quoteChar), true});
        std::size_t next = at + 1;
        if (next < rest.size()) next += characterLength(rest, next);
        rest = trimBlanks(rest.substr(next));
        ++number;
    }
    return fields;
}

} // namespace slipforge::job
