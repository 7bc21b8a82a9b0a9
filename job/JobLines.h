#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

// The lines of a job file, numbered from 1, as raw GBK bytes.
// A line ends at CR LF, a lone LF or a lone CR; an empty line after the final
// line end is not counted; each line keeps at most MaxLineBytes bytes, cut on a
// whole GBK character. Reading past the last line gives empty text.
//
// The file's bytes are kept once; a line is a view into them. Only every
// LinesPerMark-th line's start is indexed and the last line read is
// remembered, so the index costs a few bytes per LinesPerMark lines even for a
// file of nothing but line ends, and reading the lines in order stays linear.
// Reading is therefore not safe from two threads at once.
class JobLines {
public:
    static constexpr std::size_t MaxLineBytes = 4096;

    JobLines() = default;
    static JobLines fromBytes(std::string_view bytes);
    static JobLines fromBytes(std::string&& bytes); // keeps the bytes without copying them
    static JobLines fromBytes(const char* bytes) { return fromBytes(std::string_view(bytes)); }
    // Reads the file with readJobFile (JobFile.h), whose errors it passes on.
    static JobLines load(const std::string& path);

    int count() const { return count_; }
    // Line n (1-based); empty text for n outside 1..count(). The view lives as
    // long as these job lines.
    std::string_view line(int n) const;

private:
    static constexpr int LinesPerMark = 32;

    void index();
    std::size_t startOf(int n) const;

    std::string bytes_;
    int count_ = 0;
    std::vector<std::size_t> marks_; // start of line LinesPerMark * k + 1
    mutable int lastLine_ = 0;       // the last line whose start was found, 0: none
    mutable std::size_t lastStart_ = 0;
};

} // namespace slipforge::job
