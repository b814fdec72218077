/*
 * Reports a bad index from VectorAt or ListAt and then stops the program in one of two ways.
 */
#include "engine/core/checked_access.h"

#include <atomic>
#include <cstdio>

#include "engine/core/log.h"

namespace engine {
namespace {

// False by default, which makes ReportBadIndex ask the main window to close instead of destroying
// it.
std::atomic<bool> g_destroyAtOnce{false};

}  // namespace

void SetBadIndexDestroysMainWindow(bool on) { g_destroyAtOnce = on; }

void ReportBadIndex(char kind, int index, int count, int elementSize) {
    char text[96];
    // For example, index 5 of a 3-element vector of 16-byte elements gives "err V[5] ( 3 , 16 )".
    std::snprintf(text, sizeof text, "err %c[%d] ( %d , %d )", kind, index, count, elementSize);
    EcLog(text);
    ReportText(text);
    if (g_destroyAtOnce)
        StopAndDestroyMainWindow();
    else
        FatalStop();
}

}  // namespace engine
