// The cursor of nested menus: a stack of cursor states, moved on a grid with
// wrap-around or in a scrolling list with paging. Key bits: 1 left, 2 right,
// 4 up, 8 down.
#pragma once

#include <cstdint>
#include <vector>

struct CursorState {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t x = 0;  // dots
    std::int32_t y = 0;
};

class cMenuCursor {
public:
    cMenuCursor() = default;
    cMenuCursor(const cMenuCursor& other) : m_vState(other.m_vState) { Relink(); }
    cMenuCursor& operator=(const cMenuCursor& other) {
        m_vState = other.m_vState;
        Relink();
        return *this;
    }

    // Opens a child menu; mode 1 starts it at the parent's state.
    void Push(int mode);
    // Back to the parent menu: mode 0 clears it, 1 keeps it, 2 gives it the
    // child's state.
    void Pop(int mode);
    void MoveGrid(int keys, int x0, int y0, int stepX, int stepY, int columns, int rows);
    // top is the first visible index; it is read and updated.
    void MoveList(int keys, int useRow, int& top, int origin, int step, int other, int visible, int count,
                  int paging);

    CursorState* Current() const { return m_pCur; }
    CursorState* Parent() const { return m_pParent; }
    std::size_t Depth() const { return m_vState.size(); }

private:
    void Relink();
    CursorState& Top();

    CursorState* m_pCur = nullptr;
    CursorState* m_pParent = nullptr;
    std::vector<CursorState> m_vState;
};
