#pragma once

#include "JobLines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

struct RecordField {
    int number = 0;                   // from 1
    std::string value;                // GBK bytes
    bool followedByDelimiter = false; // false only for the record's last field
};

// The record type of a record line: its second byte, or '\0' when it has none.
char recordType(std::string_view line);

// The first line in firstRecordLine..lastLine whose record type is '1';
// nothing when there is none, and the caller keeps the header line it had.
std::optional<int> FindHeaderRecord(const JobLines& lines, int firstRecordLine, int lastLine);

// Splits one record line into its fields (linear in the line's length).
std::vector<RecordField> SplitRecord(std::string_view line, char delimiter, char quote);
// How many fields SplitRecord finds in the line, without copying their values.
int CountRecordFields(std::string_view line, char delimiter, char quote);

} // namespace slipforge::job
