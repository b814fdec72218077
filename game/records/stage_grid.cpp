// The grid of a stage's placed layers: resizing, and the rules that keep one
// player character on the stage.
#include <algorithm>

#include "engine/core/log.h"
#include "game/records/grid_pitch.h"
#include "game/records/record_lists.h"
#include "game/records/stage_data.h"

namespace {

// A cell counts as the player only when it holds a character (nonzero graphic) whose control value
// is 0; an empty cell never counts, whatever its control value.
bool IsPlayer(const cEdChara& c) { return c.m_nGraphicNo != 0 && c.m_cControl == 0; }

// The part of one side that a resize keeps, in old coordinates, and where it
// starts in the new grid.
struct Span {
    int oldStart;
    int newStart;
    int length;
};

// With fromStart zero the old and new grids share their leading cells; otherwise they share their
// trailing ones, e.g. old 10, new 14 gives {0, 4, 10} (four new cells at the start), and old 14,
// new 10 gives {4, 0, 10} (the first four old cells dropped).
Span KeptSpan(int oldSize, int newSize, int fromStart) {
    const int length = std::min(oldSize, newSize);
    if (!fromStart) return {0, 0, length};
    return newSize >= oldSize ? Span{0, newSize - oldSize, length} : Span{oldSize - newSize, 0, length};
}

}  // namespace

// Splits the cell index by the power-of-two pitch: with pitch 32 and shift 5, cell 70 gives x 6
// and y 2. Both are -1 when no player is found or the pitch is unset.
void cStageData::FindPlayer(int& x, int& y) const {
    const int cell = FindPlayer();
    if (cell < 0 || m_nPitch <= 0) {
        x = y = -1;
        return;
    }
    x = cell & (m_nPitch - 1);
    y = cell >> m_nPitchShift;
}

// Returns false, with the point at (-1, -1), when the stage has no player.
bool cStageData::GetPlayerPos(POINT& point) const {
    int x = 0, y = 0;
    FindPlayer(x, y);
    point.x = x;
    point.y = y;
    return x >= 0;
}

// Every cell shares one default record, so this takes room for one record, not n.
void cStageData::ResetBlocks(std::size_t n) {
    m_vBlock.clear();
    m_vBlock.assign(n, MakeDefaultRecord<cEdBlock>());
}

void cStageData::ResetCharas(std::size_t n) {
    m_vChara.clear();
    m_vChara.assign(n, MakeDefaultRecord<cEdChara>());
}

void cStageData::ResetItems(std::size_t n) {
    m_vItem.clear();
    m_vItem.assign(n, MakeDefaultRecord<cEdItem>());
}

// A nonzero fromLeft or fromTop cuts or adds cells at that start side instead of the far side. A
// zero size raises a debug box; zero or out-of-range sizes change nothing and return false.
bool cStageData::SetSize(int width, int height, int fromLeft, int fromTop) {
    if (width == 0 || height == 0) {
        DebugErrBoxF("SetSize()で 0 を指定しました！");
        return false;
    }
    // A stage outside these sizes could not be read back.
    if (width < 0 || height < 0 || width > kStageMaxSize || height > kStageMaxSize) return false;

    // Taken before CalcPitch replaces pitch and shift: every old cell index below is built with
    // the old shift.
    const std::size_t oldCells = CellCount();
    const int oldWidth = m_nWidth;
    const int oldHeight = m_nHeight;
    const int oldShift = m_nPitchShift;
    const Span cols = KeptSpan(oldWidth, width, fromLeft);
    const Span rows = KeptSpan(oldHeight, height, fromTop);

    // A player in a cut strip moves to the nearest kept cell, or to the
    // first empty kept cell when that one holds a character.
    if (oldCells > 0 && m_vChara.size() == oldCells && cols.length > 0 && rows.length > 0) {
        int px = -1, py = -1;
        FindPlayer(px, py);
        // The player is tested in old coordinates against the kept span of each side.
        const bool cut = px >= 0 && (px < cols.oldStart || px >= cols.oldStart + cols.length || py < rows.oldStart ||
                                     py >= rows.oldStart + rows.length);
        if (cut) {
            auto index = [oldShift](int x, int y) { return (static_cast<long long>(y) << oldShift) + x; };
            // Clamping takes the nearest kept cell: if kept columns are 0 to 19 and the player is
            // at x 25, the target is x 19 in the same row.
            long long target = index(std::clamp(px, cols.oldStart, cols.oldStart + cols.length - 1),
                                     std::clamp(py, rows.oldStart, rows.oldStart + rows.length - 1));
            // The scan goes row by row; moving y past the last row ends both loops. If no kept
            // cell is empty, the target stays the clamped cell and the player overwrites it.
            if (VectorAt(m_vChara, target).m_nGraphicNo != 0) {
                for (int y = rows.oldStart; y < rows.oldStart + rows.length; ++y) {
                    for (int x = cols.oldStart; x < cols.oldStart + cols.length; ++x) {
                        if (VectorAt(m_vChara, index(x, y)).m_nGraphicNo == 0) {
                            target = index(x, y);
                            y = rows.oldStart + rows.length;
                            break;
                        }
                    }
                }
            }
            // The player's own cell lies in a cut strip, so the remap below drops it. No separate
            // clearing is needed.
            const cEdChara player = VectorAt(m_vChara, index(px, py));
            m_vChara.Set(static_cast<std::size_t>(target), player);
        }
    }

    m_nWidth = width;
    m_nHeight = height;
    // CellCount and the from lambda below use the new pitch and shift set here.
    CalcPitch(width, m_nPitch, m_nPitchShift);
    const std::size_t cells = CellCount();
    const int newShift = m_nPitchShift;
    // Where each new cell comes from: a kept old cell, or nothing.
    auto from = [&](std::size_t i) -> long long {
        const int x = static_cast<int>(i & static_cast<std::size_t>(m_nPitch - 1));
        const int y = static_cast<int>(i >> newShift);
        const int j = x - cols.newStart;
        const int r = y - rows.newStart;
        if (j < 0 || j >= cols.length || r < 0 || r >= rows.length) return -1;
        return (static_cast<long long>(r + rows.oldStart) << oldShift) + cols.oldStart + j;
    };
    // A layer whose size does not match the old grid cannot be mapped, so it is refilled with
    // blank records.
    auto remap = [&](auto& layer, const auto& blank) {
        if (oldCells > 0 && layer.size() == oldCells)
            layer.Remap(cells, blank, from);
        else
            layer.assign(cells, blank);
    };
    remap(m_vBlock, MakeDefaultRecord<cEdBlock>());
    remap(m_vChara, MakeDefaultRecord<cEdChara>());
    remap(m_vItem, MakeDefaultRecord<cEdItem>());

    // Each scroll limit is only ever lowered to fit the new size, never raised.
    auto lower = [](std::int32_t& value, std::int32_t limit) {
        if (value > limit) value = limit;
    };
    lower(m_nScrollLimit[0], m_nWidth - 20);
    lower(m_nScrollLimit[1], m_nWidth - 1);
    lower(m_nScrollLimit[2], m_nHeight - 15);
    lower(m_nScrollLimit[3], m_nHeight - 1);
    return true;
}

void cStageData::PlaceChara(long long cellIndex, cEdChara record) {
    // An out-of-range index goes through VectorAt only for its report. Nothing is placed.
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= m_vChara.size()) {
        VectorAt(m_vChara, cellIndex);  // reports the bad index
        return;
    }
    // Whether a placed character is the player is never inherited.
    if (record.m_bbInherit.size() > 1) record.m_bbInherit[1] = 0;
    const cEdChara current = m_vChara[static_cast<std::size_t>(cellIndex)];
    // Entered only when the old or the new record has a nonzero control value. Placing a control-0
    // record over a control-0 cell goes straight to the final Set.
    if (current.m_cControl != 0 || record.m_cControl != 0) {
        if (IsPlayer(current) && record.m_cControl != 0) {
            // The player moves to the first empty cell of the stage.
            long long spot = 0;
            for (std::size_t i = 0; i < m_vChara.size(); ++i) {
                // Only columns below the width are taken, skipping cells between the width and the
                // pitch. If none is empty, spot stays 0 and cell 0 receives the player.
                const bool inside = m_nPitch > 0 && static_cast<int>(i & static_cast<std::size_t>(m_nPitch - 1)) < m_nWidth;
                if (inside && static_cast<long long>(i) != cellIndex && m_vChara[i].m_nGraphicNo == 0) {
                    spot = static_cast<long long>(i);
                    break;
                }
            }
            m_vChara.Set(static_cast<std::size_t>(spot), current);
        }
        // Every cell with control value 0 is set to the first palette character, or to a default
        // character when the palette is empty. The placed record is then written last.
        if (record.m_cControl == 0) {
            const cEdChara empty = m_vPaletteChara.empty() ? cEdChara() : m_vPaletteChara.front();
            for (std::size_t i = 0; i < m_vChara.size(); ++i)
                if (m_vChara[i].m_cControl == 0) m_vChara.Set(i, empty);
        }
    }
    m_vChara.Set(static_cast<std::size_t>(cellIndex), record);
}

// Players are cleared from the lowest cell index on until one remains, so the last one in cell
// order stays. Edit gives each cleared cell its own record first, so cells sharing it keep theirs.
void cStageData::KeepSinglePlayer() {
    std::size_t players = 0;
    for (std::size_t i = 0; i < m_vChara.size(); ++i)
        if (IsPlayer(m_vChara[i])) ++players;
    for (std::size_t i = 0; i < m_vChara.size() && players > 1; ++i) {
        if (!IsPlayer(m_vChara[i])) continue;
        m_vChara.Edit(i).Clear();
        --players;
    }
}
