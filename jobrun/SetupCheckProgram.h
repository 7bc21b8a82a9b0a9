#pragma once

#include "SetupCheck.h"

#include <QString>

#include <functional>
#include <vector>

namespace slipforge::jobrun {

// The two programs check what each of them uses: slipforge prints, so its
// check includes the print service; slipforge-render never prints.
enum class CheckedProgram { Slipforge, SlipforgeRender };

// "PROGRAM --check", the only argument.
bool isSetupCheckRequest(int argc, const char* const* argv);

// What to check instead of the settings folder's own files.
struct CheckedFiles {
    QString pictureFolder; // empty: the "pic" folder of the settings folder
};

// Asks the print service; only the printing program has one, so that the
// rendering program links no printing code.
using PrintServiceQuery = std::function<PrintServiceStatus()>;

// Everything the program will use, from its settings folder, and the print
// service when there is a query for it.
std::vector<CheckSection> checkSetup(const PrintServiceQuery& askPrintService, const CheckedFiles& files = {});

// The findings as the installer reads them, ending with the verdict.
QString setupReport(const std::vector<CheckSection>& sections, CheckedProgram program);

int countProblems(const std::vector<CheckSection>& sections);

// Runs the check as the whole program: the report on standard output, exit
// status 0 when everything is ready, 1 otherwise. Needs no display.
int runSetupCheck(int argc, char** argv, CheckedProgram program, const PrintServiceQuery& askPrintService = {},
                  const CheckedFiles& files = {});

} // namespace slipforge::jobrun
