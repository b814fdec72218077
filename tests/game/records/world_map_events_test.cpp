/*
 * Tests the grid pitch calculation and the world map's editing of its event lists: finding,
 * placing and erasing events by cell, handing out world numbers, resizing, and the clean-up that
 * runs before a write. Events come from the Event helper, which sets a position, a name and pages
 * given as (type, world number) pairs. Per the tests' comments, type 0 pages are the world pages
 * that hold numbers, and types 1 and 2 are road and wall pages.
 */
#include <gtest/gtest.h>

#include "game/records/grid_pitch.h"
#include "game/records/world_map.h"

namespace {

cEdWorldEvent Event(int x, int y, const char* name, std::vector<std::pair<int, int>> pages = {{0, 0}}) {
    cEdWorldEvent e;
    e.m_nX = x;
    e.m_nY = y;
    e.m_strName = name;
    e.m_vPages.resize(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        e.m_vPages[i].m_nType = pages[i].first;
        e.m_vPages[i].m_nWorldNumber = pages[i].second;
    }
    return e;
}

}  // namespace

TEST(GridPitchTest, PitchIsTheSmallestPowerOfTwoNotBelowTheWidth) {
    struct Case {
        int n, pitch, shift;
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {3, 4, 2}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}, {512, 512, 9}, {513, 1024, 10}};
    for (const Case& c : cases) {
        int pitch = -1, shift = -1;
        CalcPitch(c.n, pitch, shift);
        EXPECT_EQ(pitch, c.pitch) << c.n;
        EXPECT_EQ(shift, c.shift) << c.n;
    }
}

TEST(WorldMapEventsTest, PlacingOnAnOccupiedCellReplacesItsEvents) {
    cWorldMapData map;
    map.m_vEvents = {Event(3, 4, "a"), Event(5, 5, "b"), Event(3, 4, "a2")};
    // FindEvent returns the first event on the cell, so a is found ahead of a2.
    EXPECT_EQ(map.FindEvent(3, 4)->m_strName, "a");
    EXPECT_EQ(map.FindEvent(POINT{5, 5})->m_strName, "b");
    EXPECT_EQ(map.FindEvent(4, 3), nullptr);
    EXPECT_FALSE(map.HasEventAt(4, 3));

    cEdWorldEvent pen = Event(0, 0, "new");
    // AddEventAt moves the pen to the cell, removes every event already there (a and a2), then
    // appends a copy at the end.
    map.AddEventAt(pen, 3, 4);
    EXPECT_EQ(pen.m_nX, 3);
    EXPECT_EQ(pen.m_nY, 4);
    ASSERT_EQ(map.m_vEvents.size(), 2u);
    EXPECT_EQ(map.m_vEvents[0].m_strName, "b");
    EXPECT_EQ(map.m_vEvents[1].m_strName, "new");
    EXPECT_TRUE(map.HasEventAt(3, 4));
    // The placed event is a copy: the pen stays the caller's.
    pen.m_strName = "changed";
    EXPECT_EQ(map.FindEvent(3, 4)->m_strName, "new");

    // Placing a placed event onto its own cell keeps it once.
    map.AddEventAt(map.m_vEvents[1], 3, 4);
    ASSERT_EQ(map.m_vEvents.size(), 2u);
    EXPECT_EQ(map.m_vEvents[1].m_strName, "new");
}

TEST(WorldMapEventsTest, ErasingByCellOrByIdentity) {
    cWorldMapData map;
    map.m_vEvents = {Event(1, 1, "a"), Event(2, 2, "b"), Event(1, 1, "c")};
    // EraseEventsAt removes every event on the cell and reports whether it removed any.
    EXPECT_FALSE(map.EraseEventsAt(7, 7));
    EXPECT_TRUE(map.EraseEventsAt(1, 1));
    ASSERT_EQ(map.m_vEvents.size(), 1u);
    EXPECT_EQ(map.m_vEvents[0].m_strName, "b");

    // An equal event that is not the placed one is not removed.
    cEdWorldEvent twin = map.m_vEvents[0];
    // EraseEvent matches by address, so a copy with equal content is not found, and null is
    // refused.
    EXPECT_FALSE(map.EraseEvent(&twin));
    EXPECT_FALSE(map.EraseEvent(nullptr));
    EXPECT_TRUE(map.EraseEvent(&map.m_vEvents[0]));
    EXPECT_TRUE(map.m_vEvents.empty());
}

TEST(WorldMapEventsTest, NewWorldNumberSkipsNumbersOfOtherWorldPages) {
    cWorldMapData map;
    // Road and wall pages do not hold numbers; neither do templates.
    map.m_vEvents = {Event(0, 0, "1", {{0, 1}}), Event(1, 0, "2,road 3", {{0, 2}, {1, 3}}), Event(2, 0, "4", {{0, 4}}),
                     Event(3, 0, "wall 3", {{2, 3}})};
    map.m_vTemplates = {Event(0, 0, "t", {{0, 3}})};
    // World pages of map events use 1, 2 and 4, so the lowest free number is 3. The road and wall
    // pages holding 3, and the template holding 3, do not count.
    EXPECT_EQ(map.NewWorldNumber(nullptr), 3);
    // Passing an event leaves its own pages out: without event 1 only 1 and 4 are taken, so 2
    // comes back.
    EXPECT_EQ(map.NewWorldNumber(&map.m_vEvents[1]), 2);

    // All world pages of an event off the list get the same number.
    cEdWorldEvent pasted = Event(0, 0, "p", {{0, 9}, {1, 7}, {0, 8}});
    // Leaving out event 0 frees 1, so both world pages of the paste get 1 and the road page keeps
    // 7.
    EXPECT_EQ(map.UpdateEventPages(pasted, &map.m_vEvents[0]), 3);
    EXPECT_EQ(pasted.m_vPages[0].m_nWorldNumber, 1);
    EXPECT_EQ(pasted.m_vPages[1].m_nWorldNumber, 7);
    EXPECT_EQ(pasted.m_vPages[2].m_nWorldNumber, 1);

    // 1 to 999 taken: no number.
    cWorldMapData full;
    cEdWorldEvent many = Event(0, 0, "many");
    many.m_vPages.resize(999);
    // The single event holds every number from 1 to 999, so none is free. The result is 0, also
    // for pages updated with no event left out.
    for (int i = 0; i < 999; ++i) many.m_vPages[static_cast<std::size_t>(i)].m_nWorldNumber = i + 1;
    full.m_vEvents = {many};
    EXPECT_EQ(full.NewWorldNumber(nullptr), 0);
    cEdWorldEvent last = Event(0, 0, "last", {{0, 5}});
    full.UpdateEventPages(last, nullptr);
    EXPECT_EQ(last.m_vPages[0].m_nWorldNumber, 0);
    // Leaving out that same event frees every number, so 1 is the answer.
    EXPECT_EQ(full.NewWorldNumber(&full.m_vEvents[0]), 1);
}

TEST(WorldMapEventsTest, ResizingKeepsCellsAndTheNextNormalizeDropsOuterEvents) {
    cWorldMapData map;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) map.Cell(x, y) = 1 + (x + y) % 2;
    map.m_vChips.resize(3);
    map.m_vEvents = {Event(19, 14, "corner"), Event(5, 5, "inside")};
    map.m_vTemplates.push_back(Event(30, 30, "template"));

    // Growing to 40 columns needs pitch 64. Every old cell stays at its x and y and the new area
    // is 0, so exactly the 20 x 15 = 300 old cells are nonzero.
    ASSERT_EQ(map.SetSize(40, 20), 1);
    EXPECT_EQ(map.m_nPitch, 64);
    int kept = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const int want = x < 20 && y < 15 ? 1 + (x + y) % 2 : 0;
            EXPECT_EQ(map.Cell(x, y), want) << x << "," << y;
            kept += want != 0;
        }
    EXPECT_EQ(kept, 300);

    ASSERT_EQ(map.SetSize(10, 10), 1);
    // Shrinking to 10 x 10 uses pitch 16, so the grid holds 10 rows of 16 cells.
    EXPECT_EQ(map.m_vGrid.size(), 160u);
    EXPECT_EQ(map.Cell(9, 9), 1);
    // Events wait for the clean-up before a write.
    EXPECT_EQ(map.m_vEvents.size(), 2u);
    // Normalize drops the event at 19,14, which is now off the 10 x 10 map. It keeps the
    // templates, even the one at 30,30, and the start at 9,7 already fits.
    map.Normalize();
    ASSERT_EQ(map.m_vEvents.size(), 1u);
    EXPECT_EQ(map.m_vEvents[0].m_strName, "inside");
    EXPECT_EQ(map.m_vTemplates.size(), 2u);
    EXPECT_EQ(map.m_nStartX, 9);
    EXPECT_EQ(map.m_nStartY, 7);

    map.m_vGrid[15] = 2;  // a spare cell
    // Index 15 is column 15 of row 0, past the width of 10. ClearGrid zeroes all 160 cells, spare
    // ones included, and returns 160.
    EXPECT_EQ(map.ClearGrid(), 160);
    EXPECT_EQ(std::count(map.m_vGrid.begin(), map.m_vGrid.end(), 0), 160);
}
