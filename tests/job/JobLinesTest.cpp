/*
 * Exercises how the bytes of a job file become numbered lines, and how the file itself is read.
 * The first tests build JobLines from bytes in memory and cover line ends, access in any order,
 * numbers out of range and the limit of 4096 bytes per line. The JobLinesFile tests write real
 * files into a folder of their own and go through load(), readJobFile() and identityOf(), which
 * brings in the refusal of unsuitable files and the means to notice a replaced one.
 */
#include "job/JobLines.h"
#include "GbkText.h"
#include "job/JobError.h"
#include "job/JobFile.h"
#include "tests/support/JobBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace slipforge::job {
namespace {

// Line numbers run from 1 to count(), both included. The lines are copied into strings so that
// they compare as one list.
std::vector<std::string> allLines(const JobLines& lines) {
    std::vector<std::string> result;
    for (int n = 1; n <= lines.count(); ++n) result.emplace_back(lines.line(n));
    return result;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class JobLinesSplit : public ::testing::TestWithParam<LineCase> {};

TEST_P(JobLinesSplit, GivesTheLinesOfTheFile) {
    EXPECT_EQ(allLines(JobLines::fromBytes(GetParam().bytes)), GetParam().lines);
}

// A line end closes a line and does not open another: 0 and 1, each with CR LF, are two lines. CR
// LF is one line end, but LF CR is two, which leaves an empty line between a and b.
INSTANTIATE_TEST_SUITE_P(LineEnds, JobLinesSplit,
                         ::testing::Values(LineCase{"EmptyFile", "", {}}, LineCase{"NoFinalLineEnd", "0", {"0"}},
                                           LineCase{"CrLf", "0\r\n1\r\n", {"0", "1"}},
                                           LineCase{"EveryKindOfLineEnd", "a\nb\rc\r\nd", {"a", "b", "c", "d"}},
                                           LineCase{"EmptyLineBeforeFinalLineEndCounts", "a\r\n\r\n", {"a", ""}},
                                           LineCase{"OnlyALineEnd", "\n", {""}},
                                           LineCase{"LoneCrThenCrLf", "\r\r\n", {"", ""}},
                                           LineCase{"LfThenCrAreTwoLineEnds", "a\n\rb", {"a", "", "b"}},
                                           LineCase{"ByteOrderMarkIsText",
                                                    "\xEF\xBB\xBF"
                                                    "0\r\n1",
                                                    {"\xEF\xBB\xBF"
                                                     "0",
                                                     "1"}},
                                           LineCase{"BlanksAreKept", " 1 \r\n\t", {" 1 ", "\t"}}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Only every 32nd line's start is indexed: lines read backwards, by leaps and
// again after others must be the same as read in order.
TEST(JobLines, AnyOrderOfReadingGivesTheSameLines) {
    std::string bytes;
    std::vector<std::string> expected;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int n = 1; n <= 200; ++n) {
        expected.push_back(n % 7 == 0 ? std::string() : "line" + std::to_string(n));
        bytes += expected.back() + ends[n % 3];
    }
    const JobLines lines = JobLines::fromBytes(std::move(bytes));
    ASSERT_EQ(lines.count(), 200);
    for (int n = 200; n >= 1; --n) EXPECT_EQ(lines.line(n), expected[std::size_t(n - 1)]) << n;
    // 32, 33, 64 and 65 lie on both sides of a multiple of 32, and 100 is read twice in a row.
    for (const int n : {1, 33, 32, 64, 65, 2, 199, 100, 100, 97, 5})
        EXPECT_EQ(lines.line(n), expected[std::size_t(n - 1)]) << n;
}

// A number outside 1 to count() is no error. An empty result therefore does not tell an empty line
// from a missing one; count() does.
TEST(JobLines, LineOutsideTheFileIsEmpty) {
    const JobLines lines = JobLines::fromBytes("0\r\n1\r\n");
    EXPECT_EQ(lines.line(0), "");
    EXPECT_EQ(lines.line(-1), "");
    EXPECT_EQ(lines.line(3), "");
    EXPECT_EQ(JobLines().line(1), "");
}

struct LimitCase {
    const char* name;
    std::string line;
    std::size_t keptBytes;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class JobLinesLimit : public ::testing::TestWithParam<LimitCase> {};

// A long line keeps its first 4096 bytes, less one when the 4096th byte would
// be the first half of a Chinese character; the next line is not disturbed.
TEST_P(JobLinesLimit, KeepsTheLongestWholeCharacterPrefix) {
    const std::string& line = GetParam().line;
    // The second line begins after the whole first line and its line end. The cut shortens what
    // line() returns, not the distance to the next line.
    const JobLines lines = JobLines::fromBytes(line + "\r\nnext");
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.line(1), line.substr(0, GetParam().keptBytes));
    EXPECT_EQ(lines.line(2), "next");
}

// Two bytes in GBK, which the byte counts below rely on. The conversion runs before main().
const std::string Zhong = gbk("中");

std::string repeated(const std::string& piece, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += piece;
    return result;
}

// 2100 Chinese characters are 4200 bytes, and 2048 of them fill 4096 exactly. With x in front,
// 2047 end at byte 4095 and the next would reach 4097, so 4095 stay. 4000 euro signs leave room
// for 96 bytes, or 48 characters. A lead byte before a blank is a character of one byte, so that
// line can be cut right at 4096.
INSTANTIATE_TEST_SUITE_P(MaxLineBytes, JobLinesLimit,
                         ::testing::Values(LimitCase{"ExactlyTheLimit", std::string(4096, 'x'), 4096},
                                           LimitCase{"OneByteOver", std::string(4097, 'x'), 4096},
                                           LimitCase{"ChineseEndingOnTheLimit", repeated(Zhong, 2100), 4096},
                                           LimitCase{"ChineseAcrossTheLimit", "x" + repeated(Zhong, 2100), 4095},
                                           LimitCase{"EuroSignIsOneByte", repeated("\x80", 4000) + repeated(Zhong, 100),
                                                     4096},
                                           LimitCase{"LeadByteWithoutTrailIsOneByte", repeated("\x81 ", 2100), 4096}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The process id and the test name in the folder's name keep tests that run at the same time out
// of each other's files.
class JobLinesFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("slipforge-joblines-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Also runs after a failed ASSERT, so the folder is removed when a test stops early.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = dir_ / name;
        // Binary mode keeps line ends as given. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path dir_;
};

TEST_F(JobLinesFile, LoadsTheBytesOfTheFile) {
    const std::string content = slipforge::testing::gbkJob(
        slipforge::testing::jobLines({"2", "1"}, {slipforge::testing::record('1', {"张三"})}));
    const JobLines lines = JobLines::load(write("job.txt", content));
    EXPECT_EQ(allLines(lines), allLines(JobLines::fromBytes(content)));
    EXPECT_EQ(lines.count(), 5);
}

// Each kind of path has its own reason in the message. /dev/zero has no end, so it must be refused
// for what it is rather than read, and big.txt is one byte over the limit passed with it.
TEST_F(JobLinesFile, OnlyARegularFileWithinTheLimitIsRead) {
    const std::string fifo = (dir_ / "job.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = write("big.txt", std::string(101, 'x'));
    struct Case {
        std::string path;
        std::uint64_t limit;
        std::string reason;
    };
    // A FIFO with no writer must be refused at once, not waited on.
    for (const Case& c : std::vector<Case>{
             {(dir_ / "missing.txt").string(), DefaultJobSizeLimit, "No such file or directory"},
             {dir_.string(), DefaultJobSizeLimit, "it is a folder, not a job file"},
             {fifo, DefaultJobSizeLimit, "it is a pipe (FIFO), not a job file"},
             {"/dev/zero", DefaultJobSizeLimit, "it is a device, not a job file"},
             {big, 100, "the file has 101 bytes, more than the limit of 100 bytes for a job file"},
         }) {
        // A read that succeeds is recorded as a failure without leaving the loop, so the remaining
        // paths are still tried.
        try {
            readJobFile(c.path, c.limit);
            ADD_FAILURE() << "read " << c.path;
        } catch (const JobError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file " + c.path + ": " + c.reason);
        }
    }
}

// The identity taken while reading equals one taken from the path later, as long as the file stays
// the same, and a missing file has none. The second job.txt has the same path and the same length
// of three bytes, so name and size alone could not tell the two apart.
TEST_F(JobLinesFile, IdentityTellsAReplacedFileFromTheOneRead) {
    const std::string path = write("job.txt", "0\r\n");
    const JobFile read = readJobFile(path);
    EXPECT_EQ(read.bytes, "0\r\n");
    EXPECT_EQ(identityOf(path), read.identity);
    std::filesystem::remove(path);
    EXPECT_EQ(identityOf(path), std::nullopt);
    write("job.txt", "1\r\n");
    EXPECT_NE(identityOf(path), read.identity);
}

} // namespace
} // namespace slipforge::job
