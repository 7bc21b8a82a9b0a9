/*
 * Writes job records as single JSON lines, reads them back, and gathers what goes into them and
 * what is summed from them. recordLine() and parseRecordLine() are inverses, the latter checking
 * the fields it relies on; scanRecordKey() is a faster reader for the few keys that identify a
 * record, and gives nothing for a line it cannot settle. forEachReportLine() splits a report into
 * the lines both readers take. Text that is no JSON raises CutShortRecord, a wrong field
 * ReportError, so the two can be told apart.
 */
#include "RunReport.h"

#include "RegularFiles.h"
#include "RenderOptions.h"
#include "jobrun/Sha256.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

// The one table for writing, parsing and scanning. A status without a row here would be written as
// an empty text, which parseRecordLine() refuses.
constexpr std::pair<JobStatus, const char*> StatusNames[] = {{JobStatus::Done, "done"},
                                                             {JobStatus::Skipped, "skipped"},
                                                             {JobStatus::Failed, "failed"},
                                                             {JobStatus::GivenUp, "given-up"}};

QString statusName(JobStatus status) {
    for (const auto& [value, name] : StatusNames)
        if (value == status) return QLatin1String(name);
    return {};
}

// For a line that is JSON but no valid record; `where` leads the message so that the place can be
// found.
[[noreturn]] void badRecord(const QString& where, const QString& what) {
    throw ReportError(QStringLiteral("%1: %2").arg(where, what).toStdString());
}

// Only lower-case digits pass, which is how describeOutput() writes a checksum through toHex().
bool isSha256(const QString& text) {
    if (text.size() != 64) return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

// The fields newer versions write; absent from older reports.
void readNewerFields(const QJsonObject& object, JobRecord& record, const QString& where) {
    // An absent field leaves the record's default untouched, whereas a null is present and is
    // refused as no number.
    if (const QJsonValue attempts = object.value(QLatin1String("attempts")); !attempts.isUndefined()) {
        // toInt() gives 0 for a number that is not whole or does not fit an int, so the comparison
        // catches both: 2.5 becomes 0, which is not 2.5.
        if (!attempts.isDouble() || attempts.toDouble() < 1 || attempts.toDouble() != double(attempts.toInt()))
            badRecord(where, QStringLiteral("\"attempts\" is not a whole number of 1 or more"));
        record.attempts = attempts.toInt();
    }
    if (const QJsonValue shard = object.value(QLatin1String("shard")); !shard.isUndefined()) {
        try {
            // parseShard() also serves the command line and throws UsageError. Here the report is
            // at fault, so the error is turned into one that names the line.
            record.shard = parseShard(shard.toString());
        } catch (const UsageError&) {
            badRecord(where, QStringLiteral("\"shard\" is not I/N"));
        }
    }
    // A missing field, or one that is no array, reads as no earlier failures.
    const QJsonArray failures = object.value(QLatin1String("earlier_failures")).toArray();
    if (failures.size() > MaxEarlierFailures)
        badRecord(where, QStringLiteral("more than %1 \"earlier_failures\"").arg(MaxEarlierFailures));
    for (const auto& value : failures) {
        // An element that is no object becomes an empty one and is then refused for lacking its
        // message. A missing "seconds" reads as 0.
        const QJsonObject failure = value.toObject();
        if (!failure.value(QLatin1String("message")).isString())
            badRecord(where, QStringLiteral("an earlier failure lacks its message"));
        record.earlierFailures.push_back(
            {failure.value(QLatin1String("message")).toString(), failure.value(QLatin1String("seconds")).toDouble()});
    }
}

} // namespace

// The line comes without a line end, which the caller has to add. Line breaks inside texts are
// escaped by the JSON writer, so a record stays on one line. The compact form matters: KeyScanner
// gives up at any blank outside a string.
QByteArray recordLine(const JobRecord& record) {
    QJsonArray outputs;
    for (const OutputFile& output : record.outputs)
        outputs.append(QJsonObject{{QStringLiteral("path"), output.path},
                                   {QStringLiteral("bytes"), output.bytes},
                                   {QStringLiteral("sha256"), output.sha256}});
    QJsonObject object{
        {QStringLiteral("position"), record.position},
        {QStringLiteral("job"), record.job},
        {QStringLiteral("status"), statusName(record.status)},
        {QStringLiteral("outputs"), outputs},
        {QStringLiteral("pages"), record.pages < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(record.pages)},
        {QStringLiteral("seconds"), record.seconds},
        {QStringLiteral("message"), record.message}};
    // An attempt count of 0 means unknown and is left out, because readNewerFields() refuses
    // anything below 1.
    if (record.attempts > 0) object.insert(QStringLiteral("attempts"), record.attempts);
    // Index 2 of 8 shards is written as "2/8", the form that KeyScanner::value() takes apart
    // again.
    if (record.shard)
        object.insert(QStringLiteral("shard"), QStringLiteral("%1/%2").arg(QString::number(record.shard->index),
                                                                           QString::number(record.shard->count)));
    if (!record.earlierFailures.empty()) {
        QJsonArray failures;
        for (const EarlierFailure& failure : record.earlierFailures)
            failures.append(QJsonObject{{QStringLiteral("message"), failure.message},
                                        {QStringLiteral("seconds"), failure.seconds}});
        object.insert(QStringLiteral("earlier_failures"), failures);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Throws at the first field that is wrong, so a returned record has a position, a job, a known
// status and complete outputs. Unknown keys are ignored.
JobRecord parseRecordLine(const QByteArray& line, const QString& where) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // A type of its own lets a caller pass over a half-written line and still stop at a record
    // that is whole but wrong.
    if (error.error != QJsonParseError::NoError)
        throw CutShortRecord(QStringLiteral("%1: not a report record (%2); was the run stopped while writing it?")
                                 .arg(where, error.errorString())
                                 .toStdString());
    if (!document.isObject()) badRecord(where, QStringLiteral("not a report record (no JSON object)"));
    const QJsonObject object = document.object();
    JobRecord record;
    const QJsonValue position = object.value(QLatin1String("position"));
    // toInteger() gives 0 for a number that is not whole, so 1.5 is refused by the comparison and
    // -1 by the test before it.
    if (!position.isDouble() || position.toDouble() < 0 || position.toDouble() != double(position.toInteger()))
        badRecord(where, QStringLiteral("\"position\" is not a whole number of 0 or more"));
    record.position = position.toInteger();
    if (!object.value(QLatin1String("job")).isString()) badRecord(where, QStringLiteral("\"job\" is not a text"));
    record.job = object.value(QLatin1String("job")).toString();
    const QString status = object.value(QLatin1String("status")).toString();
    bool known = false;
    for (const auto& [value, name] : StatusNames) {
        if (status != QLatin1String(name)) continue;
        record.status = value;
        known = true;
    }
    if (!known) badRecord(where, QStringLiteral("\"status\" is not done, skipped, failed or given-up"));
    const QJsonArray outputs = object.value(QLatin1String("outputs")).toArray();
    for (const auto& value : outputs) {
        const QJsonObject output = value.toObject();
        // A size that is missing or not whole becomes -1 and is refused with the negative ones; an
        // empty output of 0 bytes is accepted.
        OutputFile file{output.value(QLatin1String("path")).toString(),
                        output.value(QLatin1String("bytes")).toInteger(-1),
                        output.value(QLatin1String("sha256")).toString()};
        if (file.path.isEmpty() || file.bytes < 0 || !isSha256(file.sha256))
            badRecord(where, QStringLiteral("an output lacks its path, bytes or SHA-256"));
        record.outputs.push_back(file);
    }
    // Done and skipped both claim that the output exists, so one must be named. Failed and
    // given-up records may have none.
    const bool made = record.status == JobStatus::Done || record.status == JobStatus::Skipped;
    if (made && record.outputs.empty())
        badRecord(where, QStringLiteral("a job that is %1 names no output").arg(status));
    const QJsonValue pages = object.value(QLatin1String("pages"));
    // null stands for pages not counted; a negative count would not be read back as written.
    if (pages.isDouble() && pages.toDouble() < 0) badRecord(where, QStringLiteral("\"pages\" is negative"));
    // A count that is absent or not whole also becomes -1, the value recordLine() writes as null.
    record.pages = pages.isNull() ? -1 : pages.toInt(-1);
    record.seconds = object.value(QLatin1String("seconds")).toDouble();
    record.message = object.value(QLatin1String("message")).toString();
    readNewerFields(object, record, where);
    return record;
}

namespace {

// Reads the top-level keys of a record line in one pass, without building
// anything: a month-end merge meets millions of lines.
class KeyScanner {
public:
    explicit KeyScanner(QByteArrayView line) : line_(line) {}

    // Walks the line once, tracking the depth of brackets, and gives nothing as soon as the line
    // departs from the form recordLine() writes. Nothing therefore means undecided, not wrong:
    // parseRecordLine() can still accept the line.
    std::optional<RecordKey> scan() {
        if (!line_.startsWith('{') || !line_.endsWith('}')) return std::nullopt;
        int depth = 0;
        while (at_ < line_.size()) {
            const char c = line_[at_];
            if (c == '"') {
                // Strings are passed whole, so brackets, colons and blanks inside a message or
                // path do not count.
                const auto text = string();
                if (!text) return std::nullopt;
                // Only a string directly inside the outer object and followed by a colon is a key
                // of the record. The "path" of an output stands at depth 3 and is passed over.
                if (depth == 1 && at_ < line_.size() && line_[at_] == ':') {
                    // A key spelt with escapes could be one of these twice.
                    if (text->isEmpty()) return std::nullopt;
                    ++at_;
                    // value() may stop before the end of the value. The loop walks over the rest,
                    // so that its brackets are counted.
                    if (!value(*text)) return std::nullopt;
                }
                continue;
            }
            // The writer leaves no blank between a key and its colon, nor anywhere else.
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return std::nullopt;
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            // The outer object may close only at the last byte; two records run together on one
            // line are given up here.
            if (depth == 0 && at_ + 1 != line_.size()) return std::nullopt;
            ++at_;
        }
        // The shard is optional because older reports do not have it; the other three are in every
        // record.
        if (!position_ || !job_ || !status_) return std::nullopt;
        return RecordKey{*position_, *job_, *status_, shard_};
    }

private:
    // The string at the quotation mark, which is passed; its text, empty for
    // one with escapes (which no key or value this reads holds); nothing when
    // it has no end.
    std::optional<QByteArrayView> string() {
        const qsizetype begin = ++at_;
        bool escaped = false;
        for (; at_ < line_.size() && line_[at_] != '"'; ++at_) {
            if (line_[at_] != '\\') continue;
            escaped = true;
            // Passes the escaped character too, so that an escaped quotation mark does not end the
            // string.
            ++at_;
        }
        // After a backslash at the very end of the line at_ stands one beyond the size, hence a
        // comparison that allows for more than equality.
        if (at_ >= line_.size()) return std::nullopt;
        ++at_;
        // at_ is already behind the closing mark, hence the 1 taken off: with the opening mark of
        // "job" at 10, begin is 11 and at_ is 15, which leaves 3 characters.
        return escaped ? QByteArrayView() : line_.sliced(begin, at_ - 1 - begin);
    }

    // Reads the value of a key this needs; false for one of another shape,
    // or a key twice.
    bool value(QByteArrayView key) {
        // digits() stops at the comma or brace without passing it, because scan() must still count
        // a closing brace.
        if (key == "position") return !position_ && (position_ = digits(",}")).has_value();
        if (key == "shard") {
            if (shard_ || at_ >= line_.size() || line_[at_] != '"') return false;
            ++at_;
            // In "2/8" this reads 2 up to the slash, the step after it passes the slash, and the
            // next call reads 8 up to the quotation mark. After a failure the steps do no harm,
            // since the line is given up anyway.
            const auto index = digits("/");
            ++at_;
            const auto count = index ? digits("\"") : std::nullopt;
            ++at_;
            // A count beyond what --shard takes is refused by parseRecordLine.
            if (!count || *count < 1 || *index >= *count) return false;
            shard_ = Shard{*index, *count};
            return true;
        }
        const bool isJob = key == "job";
        // Other keys are accepted unread, with at_ still at their value.
        if (!isJob && key != "status") return true;
        if ((isJob ? job_.has_value() : status_.has_value()) || at_ >= line_.size() || line_[at_] != '"') return false;
        const auto text = string();
        // An escaped job name arrives as an empty text. It would need decoding, so the line is
        // left undecided.
        if (!text || text->isEmpty()) return false;
        if (isJob) {
            job_ = *text;
            return true;
        }
        // A status that is not in the table leaves status_ unset, which makes the result false.
        for (const auto& [status, name] : StatusNames)
            if (*text == QByteArrayView(name)) status_ = status;
        return status_.has_value();
    }

    // The digits here, ended by one of `ends`, which is not passed.
    std::optional<qint64> digits(QByteArrayView ends) {
        qint64 value = 0;
        const qsizetype begin = at_;
        for (; at_ < line_.size() && line_[at_] >= '0' && line_[at_] <= '9'; ++at_) {
            // At most 15 digits are taken; a sixteenth gives nothing. The value thus stays below
            // 10^15, which neither overflows qint64 nor exceeds what a double holds exactly, so
            // both readers see the same number.
            if (at_ - begin >= 15) return std::nullopt;
            value = value * 10 + (line_[at_] - '0');
        }
        // Refuses a missing number, a sign, a fraction or an exponent: 12.0 stops at the point,
        // which is not among the ends.
        if (at_ == begin || at_ >= line_.size() || !ends.contains(line_[at_])) return std::nullopt;
        return value;
    }

    // A view of the caller's bytes, which must stay alive and unchanged while the scanner is used.
    QByteArrayView line_;
    qsizetype at_ = 0;
    // These optionals also mark which keys have been met, which is how value() notices a key given
    // twice.
    std::optional<qint64> position_;
    std::optional<QByteArrayView> job_;
    std::optional<JobStatus> status_;
    std::optional<Shard> shard_;
};

} // namespace

std::optional<RecordKey> scanRecordKey(QByteArrayView line) { return KeyScanner(line).scan(); }

// Visits each line that is not blank and returns the number of bytes read. A negative limit reads
// to the end. Blank lines are counted but not visited, so numbers match those of an editor. For
// "a", a line end and "b", it visits 1 with ended true, then 2 with ended false, and returns 3.
qint64 forEachReportLine(QIODevice& report, const QString& name, qint64 limit,
                         const std::function<void(qint64 number, const QByteArray& line, bool ended)>& visit) {
    // Read in large blocks and split here: QIODevice::readLine costs more
    // than the rest of a merge of millions of lines.
    constexpr qint64 Block = 1 << 20;
    // Holds the block just read, preceded by the start of a line that the block before left
    // unfinished.
    QByteArray buffer;
    qint64 read = 0;
    qint64 number = 0;
    const auto take = [&](const char* begin, const char* end, bool ended) {
        ++number;
        if (end - begin > MaxRecordLine)
            throw ReportError(QStringLiteral("%1, line %2: longer than any record; is it a report?")
                                  .arg(name, QString::number(number))
                                  .toStdString());
        // The blanks QByteArray::trimmed() takes away, without a copy of the line.
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (begin != end && blank(*begin)) ++begin;
        while (end != begin && blank(end[-1])) --end;
        // The line points into the buffer without a copy and is valid only during the call. A
        // visitor that keeps it must make a deep copy.
        if (begin != end) visit(number, QByteArray::fromRawData(begin, end - begin), ended);
    };
    for (;;) {
        // With a limit of 1.5 MiB the rounds ask for 1 MiB, then 0.5 MiB, then nothing, and a
        // round without room is treated as the end of the report.
        const qint64 room = limit < 0 ? Block : std::min(Block, limit - read);
        const qsizetype kept = buffer.size();
        if (room > 0) buffer.resize(kept + room);
        const qint64 got = room > 0 ? report.read(buffer.data() + kept, room) : 0;
        if (got < 0)
            throw ReportError(
                QStringLiteral("cannot read the report \"%1\": %2").arg(name, report.errorString()).toStdString());
        // Cut back to what was really read. A short read is not taken for the end; only a read of
        // 0 bytes is.
        buffer.resize(kept + got);
        read += got;
        // Taken only after the last resize(), which may move the bytes.
        const char* begin = buffer.constData();
        const char* const end = begin + buffer.size();
        while (const char* lineEnd = static_cast<const char*>(std::memchr(begin, '\n', std::size_t(end - begin)))) {
            take(begin, lineEnd, true);
            begin = lineEnd + 1;
        }
        if (got == 0) {
            // What remains has no line end. The visitor is told so through `ended`, since the line
            // may still be in the course of being written.
            if (begin != end) take(begin, end, false);
            return read;
        }
        if (end - begin > MaxRecordLine) take(begin, end, false); // throws: no end within any record's length
        // Drops the visited lines and keeps the unfinished one, so the buffer never grows beyond
        // one longest record and one block.
        buffer.remove(0, begin - buffer.constData());
    }
}

OutputFile describeOutput(const QString& path) {
    // Read through a descriptor of the name itself: a link put there is never
    // followed, so its target's checksum can never pass for the output's.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const auto cannotRead = [&](const QString& reason) {
        return std::runtime_error(
            QStringLiteral("cannot read the output \"%1\" back: %2").arg(path, reason).toStdString());
    };
    // ELOOP is what open() reports when O_NOFOLLOW meets a link as the last part of the path.
    if (fd < 0)
        throw cannotRead(errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                        : QString::fromLocal8Bit(std::strerror(errno)));
    // O_NONBLOCK lets a named pipe open at once instead of waiting for a writer; it is turned away
    // here, before anything is read. Asking the descriptor ties type, size and checksum to one
    // file, even if the name is replaced meanwhile.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw cannotRead(QStringLiteral("it is not a regular file"));
    }
    QFile file;
    jobrun::Sha256 hash;
    // From a successful open on, the QFile closes the descriptor, also when an exception leaves
    // the function. Before that it has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        throw cannotRead(file.errorString());
    }
    if (!hash.addData(file)) throw cannotRead(file.errorString());
    return {path, qint64(status.st_size), QString::fromLatin1(hash.result().toHex())};
}

// Counts whatever it is given without comparing jobs: two records of the same job count twice, so
// the caller passes one for each.
void RunTotals::add(const JobRecord& record) {
    switch (record.status) {
    case JobStatus::Done: ++done; break;
    case JobStatus::Skipped: ++skipped; break;
    case JobStatus::Failed: ++failed; break;
    case JobStatus::GivenUp: ++givenUp; break;
    }
    // A skipped job's pages were counted when it was rendered.
    if (record.status == JobStatus::Done && record.pages > 0) pages += record.pages;
    // Unlike pages, the bytes of skipped jobs are counted too. Pages that were not counted are -1
    // and add nothing.
    for (const OutputFile& output : record.outputs) bytes += output.bytes;
}

QString RunTotals::text() const {
    // Given-up jobs are named only when there are any: scripts read the line
    // as older versions wrote it.
    const QString givenUpText = givenUp ? QStringLiteral(", %1 given up").arg(givenUp) : QString();
    // With 3 done, 2 skipped and 1 failed the line begins "6 jobs: 5 done (3 rendered, 2 already
    // there), 1 failed;". The given-up text is empty at 0 and brings its own comma otherwise.
    return QStringLiteral("%1 jobs: %2 done (%3 rendered, %4 already there), %5 failed%6; %7 pages rendered, %8 bytes")
        .arg(QString::number(done + skipped + failed + givenUp), QString::number(done + skipped), QString::number(done),
             QString::number(skipped), QString::number(failed), givenUpText, QString::number(pages),
             QString::number(bytes));
}

} // namespace slipforge::tools
