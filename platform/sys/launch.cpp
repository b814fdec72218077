#include "platform/sys/launch.h"

#include <cstdlib>
#include <string>

namespace platform {

int TakeShowCommand(int fallback) {
    const char* value = std::getenv(kShowCommandVariable);
    if (!value) return fallback;
    std::string text = value;
    unsetenv(kShowCommandVariable);
    if (text.empty() || text.size() > 2) return fallback;
    for (char c : text)
        if (c < '0' || c > '9') return fallback;
    return std::atoi(text.c_str());
}

}  // namespace platform
