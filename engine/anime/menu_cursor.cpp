/*
 * Keeps a stack of cursor states, one per open menu level, and moves only the top one. Push and
 * Pop change the stack and then call Relink, because push_back and pop_back can move or remove the
 * states that m_pCur and m_pParent point into. MoveGrid and MoveList reach the top state through
 * Top, which reports a bad index when the stack is empty.
 */
#include "engine/anime/menu_cursor.h"

#include <algorithm>

#include "engine/core/checked_access.h"

// Points m_pCur at the last state and m_pParent at the one before it, with null where the stack is
// too short.
void cMenuCursor::Relink() {
    m_pCur = m_vState.empty() ? nullptr : &m_vState.back();
    m_pParent = m_vState.size() >= 2 ? &m_vState[m_vState.size() - 2] : nullptr;
}

// On an empty stack the index is -1, so VectorAt reports it and hands out its fallback element.
CursorState& cMenuCursor::Top() { return VectorAt(m_vState, static_cast<long long>(m_vState.size()) - 1); }

void cMenuCursor::Push(int mode) {
    m_vState.push_back(CursorState{});
    // Mode 1 copies the parent's state; with no parent the new level keeps the default state.
    if (mode == 1 && m_vState.size() >= 2) m_vState.back() = m_vState[m_vState.size() - 2];
    Relink();
}

void cMenuCursor::Pop(int mode) {
    // The last level is never popped, so Current stays non-null once a level exists.
    if (m_vState.size() < 2) return;
    // The child is copied before pop_back destroys it, so mode 2 can still hand its state to the
    // parent.
    CursorState child = m_vState.back();
    m_vState.pop_back();
    if (mode == 0)
        m_vState.back() = CursorState{};
    else if (mode == 2)
        m_vState.back() = child;
    Relink();
}

void cMenuCursor::MoveGrid(int keys, int x0, int y0, int stepX, int stepY, int columns, int rows) {
    if (columns < 0 || rows < 0) return;
    CursorState& s = Top();
    // Left wins over right and up over down when both bits are set.
    if (keys & 1)
        --s.column;
    else if (keys & 2)
        ++s.column;
    if (keys & 4)
        --s.row;
    else if (keys & 8)
        ++s.row;
    // Wrap-around: with 4 columns, column 3 plus right becomes 4 and then 0; column 0 plus left
    // becomes 3.
    if (s.row < 0)
        s.row = rows - 1;
    else if (s.row >= rows)
        s.row = 0;
    if (s.column < 0)
        s.column = columns - 1;
    else if (s.column >= columns)
        s.column = 0;
    // For example, x0 10, stepX 32 and column 2 give x 74.
    s.x = x0 + stepX * s.column;
    s.y = y0 + stepY * s.row;
}

void cMenuCursor::MoveList(int keys, int useRow, int& top, int origin, int step, int other, int visible, int count,
                           int paging) {
    CursorState& s = Top();
    int& index = useRow ? s.row : s.column;
    if (keys & 4) {
        // Moving up from the first visible entry scrolls the list up by one.
        if (index - top < 1) --top;
        --index;
    } else if (keys & 8) {
        // Moving down from the last visible entry scrolls the list down by one.
        if (index - top >= visible - 1) ++top;
        ++index;
    }
    int lastTop = count - visible;
    if (paging) {
        if (keys & 2) {
            if (top == lastTop) {
                index = count - 1;
            } else {
                // A page moves by visible - 1, so one entry stays in view: with visible 5, top 0
                // and index 2, right gives top 4 and index 6.
                top += visible - 1;
                index += visible - 1;
            }
        } else if (keys & 1) {
            if (top != 0) {
                top -= visible - 1;
                index -= visible - 1;
            } else {
                index = 0;
            }
        }
    }
    // The clamps undo any overshoot: top stays in 0 to max(lastTop, 0), so a list shorter than
    // visible never scrolls.
    index = std::max(std::min(index, count - 1), 0);
    top = std::max(std::min(top, std::max(lastTop, 0)), 0);
    int along = origin + step * (index - top);
    if (useRow) {
        s.y = along;
        s.x = other;
    } else {
        s.x = along;
        s.y = other;
    }
}
