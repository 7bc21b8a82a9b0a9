#pragma once

#include "app/SetupCheck.h"

#include <QString>

#include <vector>

namespace slipforge::app {

// The two programs check what each of them uses: slipforge prints, so its
// check includes the print service; slipforge-render never prints.
enum class CheckedProgram { Slipforge, SlipforgeRender };

// "PROGRAM --check", the only argument.
bool isSetupCheckRequest(int argc, const char* const* argv);

// Everything the program will use, from its settings folder.
std::vector<CheckSection> checkSetup(CheckedProgram program);

// The findings as the installer reads them, ending with the verdict.
QString setupReport(const std::vector<CheckSection>& sections, CheckedProgram program);

int countProblems(const std::vector<CheckSection>& sections);

// Runs the check as the whole program: the report on standard output, exit
// status 0 when everything is ready, 1 otherwise. Needs no display.
int runSetupCheck(int argc, char** argv, CheckedProgram program);

} // namespace slipforge::app
