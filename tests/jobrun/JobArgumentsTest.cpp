// The command line's rules: where the delimiter and the quote character are
// found, their defaults, and what happens to characters that records cannot
// be split on.

#include "jobrun/JobArguments.h"
#include "job/JobError.h"

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::jobrun {
namespace {

struct ArgumentCase {
    const char* name;
    const char* argument;
    char delimiter;
    char quote;
};

std::ostream& operator<<(std::ostream& out, const ArgumentCase& c) { return out << c.name; }

// Position 15 carries the quote character, position 16 the delimiter.
const ArgumentCase ArgumentCases[] = {
    {"empty", "", ',', '"'},
    {"fourteen characters", "abcdefghijklmn", ',', '"'},
    {"fifteen characters", "abcdefghijklmn'", ',', '\''},
    {"sixteen characters", "abcdefghijklmn';", ';', '\''},
    {"longer argument", "abcdefghijklmn'|xyz", '|', '\''},
    {"blank in both places", "abcdefghijklmn  ", ',', '"'},
    {"tab in both places", "abcdefghijklmn\t\t", ',', '"'},
    {"at sign", "abcdefghijklmn@@", '@', '"'},
    {"double quotation mark", "abcdefghijklmn\"\"", '"', '"'},
    {"Chinese before the places count as one character each", "分隔符参数：ghijklmn'#", '#', '\''},
    {"blanks before the places are not examined", "               #", '#', '"'},
};

class ArgumentRules : public ::testing::TestWithParam<ArgumentCase> {};

// Places are counted in characters, not bytes: six Chinese characters and "ghijklmn" make 14, so
// the quote is the 15th and "#" the 16th, although the Chinese take three bytes each. A place that
// is missing or holds a blank or tab gives the default, comma or double quotation mark. An at sign
// is accepted as delimiter, but in the quote's place it also gives the default.
TEST_P(ArgumentRules, TakeDelimiterFromPlace16AndQuoteFromPlace15) {
    EXPECT_EQ(delimiterFromArgument(GetParam().argument), GetParam().delimiter);
    EXPECT_EQ(quoteFromArgument(GetParam().argument), GetParam().quote);
}

INSTANTIATE_TEST_SUITE_P(JobArguments, ArgumentRules, ::testing::ValuesIn(ArgumentCases));

TEST(JobArguments, RefuseCharactersThatAreNotSingleByte) {
    // Caught by hand, as EXPECT_THROW would not let the message be compared. The message has to
    // show the refused character whole, with all of its UTF-8 bytes.
    try {
        delimiterFromArgument("abcdefghijklmno；");
        FAIL() << "a full-width semicolon was taken as delimiter";
    } catch (const job::JobError& error) {
        EXPECT_STREQ(error.what(), "The field delimiter in argument 2 (its 16th character, \"；\") is not a "
                                   "single-byte character; put an ASCII character in that place");
    }
    EXPECT_THROW(quoteFromArgument("abcdefghijklmn“"), job::JobError);
    // A character further on is never examined.
    EXPECT_EQ(delimiterFromArgument("abcdefghijklmno;；"), ';');
}

TEST(JobArguments, KeepTheJobPathForDeletionAndTrimItForLoading) {
    const char* argv[] = {"slipforge", " \t/tmp/job 1.txt \r", "d", "q", "ignored"};
    // The path is kept exactly as the host passed it, and only loadPath() strips blanks, tabs and
    // the carriage return from its ends. The blank inside "job 1.txt" belongs to the name and
    // stays. The argument after the quote's is not used.
    const JobArguments arguments = JobArguments::fromCommandLine(5, argv);
    EXPECT_EQ(arguments.jobPath, " \t/tmp/job 1.txt \r");
    EXPECT_EQ(arguments.loadPath(), "/tmp/job 1.txt");
    EXPECT_EQ(arguments.delimiterArgument, "d");
    EXPECT_EQ(arguments.quoteArgument, "q");
}

TEST(JobArguments, ReadMissingArgumentsAsEmpty) {
    // The array has no null pointer at its end, so the count is the only bound: reading argv[2]
    // here would run past it.
    const char* argv[] = {"slipforge", "job.txt"};
    const JobArguments arguments = JobArguments::fromCommandLine(2, argv);
    EXPECT_EQ(arguments.jobPath, "job.txt");
    EXPECT_EQ(arguments.delimiterArgument, "");
    EXPECT_EQ(arguments.quoteArgument, "");
}

// Help and the version only as the one argument: a job file that happens to
// be named "--help" among a host's three arguments is still a job.
TEST(JobArguments, HelpAndVersionOnlyAsTheOnlyArgument) {
    struct Case {
        // Includes the program name, as argv does, so a lone "--help" means a count of two.
        std::vector<const char*> arguments;
        InformationRequest request;
    };
    const Case cases[] = {
        {{"slipforge", "--help"}, InformationRequest::Help},
        {{"slipforge", "--version"}, InformationRequest::Version},
        {{"slipforge"}, InformationRequest::None},
        {{"slipforge", "--check"}, InformationRequest::None},
        {{"slipforge", "-h"}, InformationRequest::None},
        {{"slipforge", "--help", "d", "q"}, InformationRequest::None},
        {{"slipforge", "job.txt", "--version"}, InformationRequest::None},
        {{"slipforge", " --help"}, InformationRequest::None},
    };
    // The text is compared whole and untrimmed: " --help" with a leading blank asks for nothing.
    // The last argument is printed to tell a failing case from the others.
    for (const Case& test : cases)
        EXPECT_EQ(informationRequestOf(int(test.arguments.size()), test.arguments.data()), test.request)
            << test.arguments.back();
}

} // namespace
} // namespace slipforge::jobrun
