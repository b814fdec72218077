/*
 * Paints the world-map view into a memory DC in layers: background colour and picture, chips of
 * visible cells, event markers, the grid, then the brush frame or picked range. A marker shows its
 * event's first page picture shrunk, a frame and, for world pages, the world number taken from a
 * cache of pre-rendered masked labels.
 */
#include "editor/app/world_map_draw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/dialogs/editor_project.h"

namespace {

constexpr int kMarker = 16;

// The palette index is clamped to 0..255, so any colour number in the map selects an entry.
void FillColourNumber(cMemDC& dc, int number) { dc.FillRGB(&ProjectPalette[std::clamp(number, 0, 255)]); }

constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 20;
constexpr int kMaxLabel = 999;

// The world numbers as white text with a mask, each written by the font
// engine once and then copied: a redraw writes hundreds of them. A label is
// cut to the part its glyphs reach.
struct NumberLabel {
    cMemDC image;
    int width = 0;
    int height = 0;
};

const NumberLabel* NumberLabelOf(int n) {
    // One slot per number 1..999, filled on first use and kept for the program's life; slot 0
    // stays empty.
    static std::array<std::unique_ptr<NumberLabel>, kMaxLabel + 1> labels;
    if (n < 1 || n > kMaxLabel) return nullptr;
    std::unique_ptr<NumberLabel>& label = labels[static_cast<std::size_t>(n)];
    if (label) return label.get();
    auto made = std::make_unique<NumberLabel>();
    cMemDC& image = made->image;
    // A failed Create leaves the slot empty, so a later call tries again and the caller prints the
    // number as text.
    if (!image.Create(kLabelWidth, kLabelHeight, 8, 1)) return nullptr;
    image.Fill(RGB(0, 0, 0));
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    image.Text(0, 0, text, RGB(255, 255, 255), TRANSPARENT);
    // Transparent (a white mask) wherever no glyph was written.
    for (int y = 0; y < kLabelHeight; ++y)
        for (int x = 0; x < kLabelWidth; ++x) {
            const bool ink = image.ColourAt(x, y) == 0xFFFFFF;
            // Only exact white counts as ink; width and height end as the furthest inked column
            // and row plus one, e.g. glyphs reaching x 13 give width 14.
            image.maskBits[static_cast<std::size_t>(y) * image.info.stride + static_cast<std::size_t>(x)] = ink ? 0 : 0xFF;
            if (ink) {
                made->width = std::max(made->width, x + 1);
                made->height = std::max(made->height, y + 1);
            }
        }
    label = std::move(made);
    return label.get();
}

}  // namespace

WorldPictures StdWorldPictures() {
    return WorldPictures{&StdPictures[kPicWorldBack], &StdPictures[kPicWorldMapChip], &StdPictures[kPicWorldEvent]};
}

void DrawWorldEventMarker(cMemDC& dc, const cEdWorldEvent& event, int x, int y, const cMemDC* pictures) {
    if (event.m_vPages.empty()) return;
    const cEdWorldEventPage& page = event.m_vPages.front();
    if (pictures && pictures->Valid())
        dc.DrawStretch(x, y, kMarker, kMarker, *pictures, kWorldCell * WorldEventColumn(page),
                       kWorldCell * page.m_nGraphic, kWorldCell, kWorldCell, 0);
    dc.DrawRect(x, y, kMarker, kMarker);
    if (page.m_nType != cEdWorldEventPage::kWorld || page.m_nWorldNumber == 0) return;
    const int n = page.m_nWorldNumber;
    // Longer numbers start further left: 7 at x+4, 42 at x, 123 at x-8; numbers without a label,
    // such as negatives, are printed as text.
    const int digits = std::abs(n) >= 100 ? 3 : std::abs(n) >= 10 ? 2 : 1;
    const int textX = digits == 1 ? x + 4 : digits == 2 ? x : x - 8;
    if (const NumberLabel* label = NumberLabelOf(n))
        dc.Draw(textX, y, label->width, label->height, label->image, 0, 0, 0);
    else
        dc.PrintF(textX, y, "%d", n);
}

void DrawWorldMapView(cMemDC& dc, const cWorldMapData& map, const cWorldMapEditState& state, int viewWidth,
                      int viewHeight, const WorldViewPosition& at, const WorldPictures& pictures) {
    FillColourNumber(dc, map.m_nBackColor);
    if (map.m_bBackImage && pictures.back && pictures.back->Valid())
        dc.Draw(0, 0, viewWidth, viewHeight, *pictures.back, at.scrollColumn * kWorldCell, at.scrollRow * kWorldCell, 1);

    // Chips of the visible cells.
    const int rows = viewHeight / kWorldCell + 1;
    // One extra row and column cover cells cut by the view edge: 480 / 32 + 1 = 16 rows.
    const int columns = viewWidth / kWorldCell + 1;
    const int chipCount = static_cast<int>(map.m_vChips.size());
    if (pictures.chips && pictures.chips->Valid()) {
        for (int i = 0; i < rows; ++i) {
            const int y = at.scrollRow + i;
            if (y < 0 || y >= map.m_nHeight) continue;
            for (int j = 0; j < columns; ++j) {
                const int x = at.scrollColumn + j;
                if (x < 0 || x >= map.m_nWidth) continue;
                // Rows lie 1 << m_nPitchShift cells apart in the grid; cells outside the map, the
                // grid or the chip list are skipped.
                const std::size_t index = static_cast<std::size_t>(x) + (static_cast<std::size_t>(y) << map.m_nPitchShift);
                if (index >= map.m_vGrid.size()) continue;
                const int chip = map.m_vGrid[index];
                if (chip < 0 || chip >= chipCount) continue;
                const int n = map.m_vChips[static_cast<std::size_t>(chip)].m_nGraphic;
                // The chip sheet is five cells wide: graphic 7 is read from column 2, row 1, at
                // (64, 32).
                dc.Draw(j * kWorldCell, i * kWorldCell, kWorldCell, kWorldCell, *pictures.chips, kWorldCell * (n % 5),
                        kWorldCell * (n / 5), 1);
            }
        }
    }

    // Event markers; those wholly outside the view are skipped.
    dc.SetPen(PS_SOLID, 1, kWorldEventFrameColour);
    for (const cEdWorldEvent& e : map.m_vEvents) {
        // An event at the scroll corner is drawn at (15, 1) in view pixels.
        const int x = (e.m_nX - at.scrollColumn) * kWorldCell + 15;
        const int y = (e.m_nY - at.scrollRow) * kWorldCell + 1;
        if (x + kWorldCell <= 0 || y + kWorldCell <= 0 || x - kWorldCell >= viewWidth || y >= viewHeight) continue;
        DrawWorldEventMarker(dc, e, x, y, pictures.events);
    }
    dc.ReleaseObject();

    dc.DrawGrid(0, 0, viewWidth, viewHeight, kWorldCell, kWorldCell, kWorldGridColour);

    // The brush frame, or the range being picked.
    const int cursorX = (at.cursorColumn - at.scrollColumn) * kWorldCell;
    const int cursorY = (at.cursorRow - at.scrollRow) * kWorldCell;
    // In range mode the frame shows only while dragging, from anchor to cursor inclusive: anchor
    // column 2 and cursor column 5 give a four-cell width starting at column 2.
    if (!state.m_nRangeMode) {
        dc.SetPen(PS_SOLID, 2, kWorldBrushColour);
        dc.DrawRect(cursorX, cursorY, state.m_nBrushWidth * kWorldCell, state.m_nBrushHeight * kWorldCell);
    } else if (state.m_bDragging) {
        dc.SetPen(PS_SOLID, 2, kWorldRangeColour);
        const int left = std::min(state.m_nAnchorX, at.cursorColumn) - at.scrollColumn;
        const int top = std::min(state.m_nAnchorY, at.cursorRow) - at.scrollRow;
        dc.DrawRect(left * kWorldCell, top * kWorldCell, (std::abs(at.cursorColumn - state.m_nAnchorX) + 1) * kWorldCell,
                    (std::abs(at.cursorRow - state.m_nAnchorY) + 1) * kWorldCell);
    }
    dc.ReleaseObject();
}
