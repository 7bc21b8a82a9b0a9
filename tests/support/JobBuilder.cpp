/*
 * Builds records and whole jobs in two forms, QString and GBK bytes, through one quoting template.
 * Records are made first and then set behind the four head lines; gbkJob comes last, as it ends
 * each line with CR LF. Values are inserted as they stand, without escaping.
 */
#include "tests/support/JobBuilder.h"

#include "job/Gbk.h"

namespace slipforge::testing {
namespace {

template <typename Text>
Text single(char c);
template <>
QString single(char c) {
    return QString(QLatin1Char(c));
}
template <>
std::string single(char c) {
    return std::string(1, c);
}

// Quotes each field and joins them; one routine for texts and for bytes, so
// that both forms of a record agree.
template <typename Text>
Text joinQuoted(char type, const std::vector<Text>& values, RecordFormat format) {
    const Text quote = single<Text>(format.quote);
    Text line = quote;
    line += single<Text>(type);
    line += quote;
    // The delimiter goes before each value, so an empty list leaves just the quoted type, with no
    // delimiter after it.
    for (const Text& value : values) {
        line += single<Text>(format.delimiter);
        line += quote;
        line += value;
        line += quote;
    }
    return line;
}

} // namespace

QString record(char type, int fieldCount, const FieldValues& values, RecordFormat format) {
    QStringList fields;
    // Starts at 2 because joinQuoted writes field 1 from the type. With a count of 4 and a value
    // "x" for field 3, type A gives "A","","x","".
    for (int n = 2; n <= fieldCount; ++n) {
        const auto value = values.find(n);
        fields << (value == values.end() ? QString() : value->second);
    }
    return record(type, fields, format);
}

QString record(char type, const QStringList& values, RecordFormat format) {
    return joinQuoted(type, std::vector<QString>(values.begin(), values.end()), format);
}

std::string gbkRecord(char type, const std::vector<std::string>& values, RecordFormat format) {
    return joinQuoted(type, values, format);
}

QStringList jobLines(const JobHead& head, const QStringList& records) {
    return QStringList{head.typeCode, head.outputMode, head.parameter1, head.parameter2} + records;
}

std::string gbkJob(const std::vector<std::string>& gbkLines) {
    std::string bytes;
    for (const std::string& line : gbkLines) bytes += line + "\r\n";
    return bytes;
}

std::string gbkJob(const QStringList& lines) {
    std::vector<std::string> gbkLines;
    for (const QString& line : lines) gbkLines.push_back(job::toGbk(line));
    return gbkJob(gbkLines);
}

std::string gbkJob(const JobHead& head, const std::vector<std::string>& gbkRecords) {
    // Just the head is converted to GBK; the records are bytes already and would be garbled by a
    // second conversion.
    return gbkJob(jobLines(head)) + gbkJob(gbkRecords);
}

job::JobLines loadedJob(const QStringList& lines) { return job::JobLines::fromBytes(gbkJob(lines)); }

} // namespace slipforge::testing
