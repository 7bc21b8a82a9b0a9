#pragma once

#include "OutputPlan.h"

#include <vector>

namespace slipforge::tools {

// What is in place of each output before the call writes it, found by
// listing each output folder once instead of asking the system about every
// output: a resumed shard of a million outputs in a thousand folders costs a
// few thousand system calls, not a million. Only the outputs' own names are
// kept while a folder is listed, so memory follows the call's outputs, not
// the folder's size.
enum class Presence {
    Absent,  // nothing of that name
    Regular, // a regular file
    Other,   // a link, or anything else, or a folder that could not be listed: ask the system
};

std::vector<Presence> presenceOfOutputs(const std::vector<JobOutput>& outputs);

} // namespace slipforge::tools
