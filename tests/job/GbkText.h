#pragma once

#include "job/Gbk.h"

#include <string>

// Test texts are written in UTF-8 and handed to the job layer as GBK bytes.
inline std::string gbk(const char* utf8) { return slipforge::job::toGbk(QString::fromUtf8(utf8)); }
