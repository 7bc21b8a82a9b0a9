#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

// The lines of a job file, numbered from 1, as raw GBK bytes.
// A line ends at CR LF, a lone LF or a lone CR; an empty line after the final
// line end is not counted; each line keeps at most MaxLineBytes bytes, cut on a
// whole GBK character. Reading past the last line gives empty text.
class JobLines {
public:
    static constexpr std::size_t MaxLineBytes = 4096;

    JobLines() = default;
    static JobLines fromBytes(std::string_view bytes);
    // Reads the file with readJobFile (JobFile.h), whose errors it passes on.
    static JobLines load(const std::string& path);

    int count() const { return static_cast<int>(lines_.size()); }
    // Line n (1-based); empty text for n outside 1..count().
    const std::string& line(int n) const;

private:
    std::vector<std::string> lines_;
};

} // namespace slipforge::job
