/*
 * Tests cMenuCursor as a stack of cursor states. Push adds a state. MoveGrid and MoveList move the
 * top state's column or row by key bits and set its x and y to a base plus a step per column or
 * row. Pop drops the top state.
 */
#include <gtest/gtest.h>

#include "engine/anime/menu_cursor.h"
#include "engine/core/log.h"

TEST(MenuCursor, GridWrapsAround) {
    cMenuCursor cur;
    cur.Push(0);
    struct Case {
        int keys, column, row;
    } steps[] = {{1, 3, 0}, {2, 0, 0}, {4, 0, 2}, {8, 0, 0}, {8 | 2, 1, 1}, {1 | 4, 0, 0}};
    for (const auto& s : steps) {
        cur.MoveGrid(s.keys, 100, 50, 20, 10, 4, 3);
        EXPECT_EQ(cur.Current()->column, s.column);
        EXPECT_EQ(cur.Current()->row, s.row);
        EXPECT_EQ(cur.Current()->x, 100 + 20 * s.column);
        EXPECT_EQ(cur.Current()->y, 50 + 10 * s.row);
    }
    cur.MoveGrid(2, 0, 0, 1, 1, -1, 3);  // negative size: nothing moves
    EXPECT_EQ(cur.Current()->column, 0);
}

TEST(MenuCursor, ListScrollsAndPages) {
    cMenuCursor cur;
    cur.Push(0);
    int top = 0;
    cur.Current()->row = 7;
    // Moving down from row 7 with 8 rows visible scrolls top to 1, so row 8 stays shown. y counts
    // from top: 40 + 16 * (8 - 1).
    cur.MoveList(8, 1, top, 40, 16, 99, 8, 20, 1);
    EXPECT_EQ(cur.Current()->row, 8);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(cur.Current()->y, 40 + 16 * 7);
    EXPECT_EQ(cur.Current()->x, 99);
    cur.MoveList(2, 1, top, 40, 16, 99, 8, 20, 1);  // page right
    // Top and row advance by the same 7 here: top from 1 to 8, row from 8 to 15.
    EXPECT_EQ(top, 8);
    EXPECT_EQ(cur.Current()->row, 15);
    cur.MoveList(2, 1, top, 40, 16, 99, 8, 20, 1);  // clamped to the last top
    // 20 entries less 8 visible make 12 the last top, and the row keeps its offset of 7 from top:
    // 19.
    EXPECT_EQ(top, 12);
    EXPECT_EQ(cur.Current()->row, 19);
    cur.MoveList(2, 1, top, 40, 16, 99, 8, 20, 1);  // at the last top: the last entry
    EXPECT_EQ(cur.Current()->row, 19);
    cur.MoveList(8, 1, top, 40, 16, 99, 8, 20, 0);  // no wrap-around
    EXPECT_EQ(cur.Current()->row, 19);
    EXPECT_EQ(top, 12);
    top = 0;
    cur.Current()->row = 3;
    cur.MoveList(1, 1, top, 40, 16, 99, 8, 20, 1);  // page left at the top: index 0
    EXPECT_EQ(cur.Current()->row, 0);
    cur.MoveList(4, 1, top, 40, 16, 99, 8, 20, 0);
    EXPECT_EQ(cur.Current()->row, 0);
    EXPECT_EQ(top, 0);
    // Columns: x runs along the list.
    cur.MoveList(8, 0, top, 10, 30, 5, 3, 3, 0);
    // With the second argument 0 the list runs along x, so column 1 gives 10 + 30 * 1, and the
    // fixed 5 becomes y.
    EXPECT_EQ(cur.Current()->column, 1);
    EXPECT_EQ(cur.Current()->x, 40);
    EXPECT_EQ(cur.Current()->y, 5);
}

TEST(MenuCursor, PushAndPopModes) {
    cMenuCursor cur;
    cur.Push(0);
    EXPECT_EQ(cur.Parent(), nullptr);
    cur.MoveGrid(2, 0, 0, 10, 10, 4, 4);
    cur.Push(1);  // starts at the parent's state
    ASSERT_EQ(cur.Depth(), 2u);
    EXPECT_EQ(cur.Current()->column, 1);
    EXPECT_EQ(cur.Parent()->column, 1);
    cur.MoveGrid(2, 0, 0, 10, 10, 4, 4);
    // Pop(2) keeps the popped state's column and x. Pop(1) leaves the parent as it was. Pop(0)
    // ends at column 0 and x 0.
    cur.Pop(2);
    EXPECT_EQ(cur.Current()->column, 2);
    EXPECT_EQ(cur.Current()->x, 20);
    cur.Push(0);
    EXPECT_EQ(cur.Current()->column, 0);
    cur.Pop(1);
    EXPECT_EQ(cur.Current()->column, 2);
    cur.Push(0);
    cur.Pop(0);
    EXPECT_EQ(cur.Current()->column, 0);
    EXPECT_EQ(cur.Current()->x, 0);
    cur.Pop(0);  // a single state is never popped
    EXPECT_EQ(cur.Depth(), 1u);
    cMenuCursor copy = cur;
    EXPECT_EQ(copy.Current()->column, cur.Current()->column);
    EXPECT_NE(copy.Current(), cur.Current());
}
