#pragma once

// Job files as hosts write them, for tests and benchmarks: record lines of
// quoted fields and whole jobs (four leading lines, then the records), as
// texts or as the GBK bytes with CR LF line ends that a job file holds.

#include "job/JobLines.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace slipforge::testing {

// The delimiter between fields and the quote character around each.
struct RecordFormat {
    char delimiter = ',';
    char quote = '"';
};

// Field values by field number; field 1 is always the record's type code.
using FieldValues = std::map<int, QString>;

// A record of `fieldCount` fields: field 1 is `type`, field n (2 <= n <=
// fieldCount) the value given for n, empty when none is; values for fields
// beyond `fieldCount` are left out.
QString record(char type, int fieldCount, const FieldValues& values = {}, RecordFormat format = {});

// A record whose fields from field 2 on are `values`, in order.
QString record(char type, const QStringList& values, RecordFormat format = {});

// The same record in bytes, its values taken as they are (already GBK).
std::string gbkRecord(char type, const std::vector<std::string>& values, RecordFormat format = {});

// The four lines a job file starts with: the document's type code, the output
// mode and the two parameter lines.
struct JobHead {
    QString typeCode = QString();
    QString outputMode = QStringLiteral("0");
    QString parameter1 = QString();
    QString parameter2 = QString();
};

// The lines of a job: its head, then the record lines.
QStringList jobLines(const JobHead& head, const QStringList& records = {});

// The bytes of a job file: every line in GBK, each ended by CR LF.
std::string gbkJob(const QStringList& lines);

// The same for lines that are bytes already.
std::string gbkJob(const std::vector<std::string>& gbkLines);
std::string gbkJob(const JobHead& head, const std::vector<std::string>& gbkRecords);

// A job as job control reads it from its file.
job::JobLines loadedJob(const QStringList& lines);

} // namespace slipforge::testing
