// Native paths of a test (its folders, the shared test data) as the programs'
// calls take them: in code page 932.
#pragma once

#include <string>

#include "platform/sys/files.h"

namespace testing_support {

// The program path that names a native path; empty when code page 932
// cannot hold it.
inline std::string AsProgramPath(const std::string& native) {
    std::string program;
    return platform::ProgramPath(native, &program) ? program : std::string();
}

}  // namespace testing_support
