#include "PdfSyntax.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace slipforge::docframe::pdf {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The characters a name writes as #xx: white space, delimiters, '#' and
// anything outside printable ASCII.
bool escapedInName(unsigned char c) {
    return c < 0x21 || c > 0x7E || std::string_view("#/%()<>[]{}").find(char(c)) != std::string_view::npos;
}

} // namespace

std::string pdfName(std::string_view name) {
    std::string text = "/";
    text.reserve(name.size() + 1);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (escapedInName(byte)) {
            text += '#';
            text += HexDigits[byte >> 4];
            text += HexDigits[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

std::string pdfInteger(long long value) {
    std::string text;
    appendInteger(text, value);
    return text;
}

void appendInteger(std::string& text, long long value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), result.ptr);
}

std::string pdfReference(ObjectRef object) {
    std::string text;
    appendReference(text, object);
    return text;
}

void appendReference(std::string& text, ObjectRef object) {
    appendInteger(text, object.number);
    text += " 0 R";
}

std::string pdfByteString(std::string_view bytes) {
    std::string text = "(";
    text.reserve(bytes.size() + 2);
    appendStringContents(text, bytes);
    return text + ')';
}

// Backslashes and both parentheses escaped, so that no parenthesis needs its
// partner; carriage returns too, which a reader would otherwise turn into
// line feeds. Any other byte stands for itself.
void appendStringContents(std::string& text, std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\\' || c == '(' || c == ')') {
            text += '\\';
            text += c;
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text += c;
        }
    }
}

// Printable ASCII reads the same in PDFDocEncoding; anything else is written
// as UTF-16BE after its byte-order mark, in hexadecimal so the file stays
// seven-bit.
std::string pdfTextString(const QString& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    if (ascii) return pdfByteString(text.toStdString());
    std::string hex = "<FEFF";
    hex.reserve(std::size_t(text.size()) * 4 + 6);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4) hex += HexDigits[(unit >> shift) & 0xF];
    }
    return hex + '>';
}

std::string pdfArray(std::initializer_list<std::string_view> items) {
    std::string text = "[";
    for (const std::string_view item : items) {
        if (text.size() > 1) text += ' ';
        text += item;
    }
    return text + ']';
}

std::string pdfReferenceArray(const std::vector<ObjectRef>& objects) {
    std::string text = "[";
    for (const ObjectRef object : objects) {
        if (text.size() > 1) text += ' ';
        appendReference(text, object);
    }
    return text + ']';
}

PdfDictionary& PdfDictionary::set(std::string_view key, std::string_view value) {
    entries_ += pdfName(key);
    // A value that begins with a delimiter needs no space before it.
    if (!value.empty() && std::string_view("/([<").find(value.front()) == std::string_view::npos) entries_ += ' ';
    entries_ += value;
    return *this;
}

} // namespace slipforge::docframe::pdf
