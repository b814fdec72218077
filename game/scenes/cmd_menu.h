// The command menu: a vertical menu of the enabled entries of a menu-entry
// list of the system data, in a window drawn with the 16-dot menu font. The
// operations keep no state; the caller moves the cursor over the shown rows
// and gives each entry its meaning.
#pragma once

#include <vector>

#include "game/records/system_sub_records.h"

struct DDSURFACEDATA;

class cCmd {
public:
    using List = std::vector<cEdMenuItem>;

    // What GetCmdNum gives for a row that shows no entry.
    static constexpr unsigned kNoEntry = 0xFFFFFFFFu;

    // The number of entries with a non-zero flag.
    static int CountEnabled(const List& list);
    // The list index of the entry shown at row (counted from 0). A row that
    // shows no entry is written to the report log (and to the debug error
    // box while the debug log is on) and gives kNoEntry.
    static unsigned GetCmdNum(int row, const List& list);
    // The left x of the menu window centred on centreX; centreX itself when
    // every enabled text is empty.
    static int Centre(int centreX, const List& list);
    // The window and the enabled texts one a row, each 16 dots in from the
    // window's left for the cursor mark that the caller draws. Nothing when
    // every enabled text is empty.
    static void Draw(DDSURFACEDATA* target, int x, int y, const List& list);

private:
    // The largest character count among the enabled texts.
    static int LongestText(const List& list);
};
