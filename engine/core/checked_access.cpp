#include "engine/core/checked_access.h"

#include <cstdio>

#include "engine/core/log.h"

namespace engine {

void ReportBadIndex(char kind, int index, int count, int elementSize) {
    char text[96];
    std::snprintf(text, sizeof text, "err %c[%d] ( %d , %d )", kind, index, count, elementSize);
    EcLog(text);
    ReportText(text);
    FatalStop();
}

}  // namespace engine
