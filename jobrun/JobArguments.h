#pragma once

#include <string>
#include <string_view>

namespace slipforge::jobrun {

// The host's command line for one job: the job file, then the arguments that
// carry the field delimiter and the quote character. Further arguments are
// ignored; a missing one reads as empty text. Kept as the bytes the host
// passed, so the job file is deleted under exactly the name it was given.
struct JobArguments {
    std::string jobPath;
    std::string delimiterArgument;
    std::string quoteArgument;

    static JobArguments fromCommandLine(int argc, const char* const* argv);

    // The path the job file is loaded from: argument 1 with blanks removed
    // from both ends. Deletion uses `jobPath` unchanged.
    std::string loadPath() const;
};

// What a person rather than a host may ask the program for, as its only
// argument: "--help" or "--version". Anything else is a job's command line.
enum class InformationRequest { None, Help, Version };
InformationRequest informationRequestOf(int argc, const char* const* argv);

// The field delimiter: the 16th character of the argument; "," when the
// argument is shorter or that character is a blank. Characters are counted
// in the argument's UTF-8 text. Throws job::JobError when the character is
// not a single-byte (ASCII) character, since records are split on one byte.
char delimiterFromArgument(std::string_view argument);

// The quote character: the 15th character of the argument; the double
// quotation mark when the argument is shorter, that character is a blank, or
// it is "@". Throws job::JobError like delimiterFromArgument.
char quoteFromArgument(std::string_view argument);

} // namespace slipforge::jobrun
