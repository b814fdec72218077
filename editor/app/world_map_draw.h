// Drawing the world-map editor's view: background colour and picture, map
// chips, event markers with their world numbers, the grid and the brush
// frame.
#pragma once

#include "editor/app/world_map_edit_state.h"
#include "engine/window/mem_dc.h"
#include "game/records/world_map.h"

constexpr int kWorldCell = 32;
constexpr int kWorldViewMaxWidth = 640;
constexpr int kWorldViewMaxHeight = 480;
constexpr COLORREF kWorldEventFrameColour = RGB(255, 255, 0);
constexpr COLORREF kWorldBrushColour = RGB(128, 0, 255);
constexpr COLORREF kWorldRangeColour = RGB(255, 0, 128);
constexpr COLORREF kWorldGridColour = RGB(255, 255, 255);

// The first visible cell and the cell under the cursor.
struct WorldViewPosition {
    int scrollColumn = 0;
    int scrollRow = 0;
    int cursorColumn = 0;
    int cursorRow = 0;
};

// The three world-map pictures the view draws from.
struct WorldPictures {
    const cMemDC* back = nullptr;
    const cMemDC* chips = nullptr;
    const cMemDC* events = nullptr;
};
// The editor's standard pictures.
WorldPictures StdWorldPictures();

void DrawWorldMapView(cMemDC& dc, const cWorldMapData& map, const cWorldMapEditState& state, int viewWidth,
                      int viewHeight, const WorldViewPosition& at, const WorldPictures& pictures);

// The marker of an event (its first page) at view position (x, y): the
// picture shrunk to 16 x 16, a yellow frame and a world's number.
void DrawWorldEventMarker(cMemDC& dc, const cEdWorldEvent& event, int x, int y, const cMemDC* pictures);

// The column of an event page's picture: 0 with a world number, 1 without.
inline int WorldEventColumn(const cEdWorldEventPage& page) { return page.m_nWorldNumber != 0 ? 0 : 1; }
