// Setting up message windows, their surfaces in Off_Msg and the drawing of
// their text.
#include "game/world/message_window.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/font/font.h"
#include "engine/render/display_report.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/state/game_fonts.h"
#include "game/state/game_objects.h"

void cMessageWindow::Init(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption,
                          int positionMode, int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen,
                          int fixedOnScreen, int displayMode, int frames, int pausesGame, std::int32_t anchor,
                          int noOpening, int showCodes, int autoUpdate, int updateInterval, int framed, int hasId,
                          int id) {
    // Init empties both texts first, so a null text leaves the window with no text. Reset goes
    // straight to Set, where a null text keeps the previous texts.
    m_sText.clear();
    m_sSourceText.clear();
    Set(kind, text, graphicKind, graphicCell, graphicOption, positionMode, unit, posX, posY, offsetX, offsetY,
        keepOnScreen, fixedOnScreen, displayMode, frames, pausesGame, anchor, noOpening, showCodes, autoUpdate,
        updateInterval, framed, hasId, id, 0);
}

void cMessageWindow::Reset(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption,
                           int positionMode, int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen,
                           int fixedOnScreen, int displayMode, int frames, int pausesGame, std::int32_t anchor,
                           int noOpening, int showCodes, int autoUpdate, int updateInterval, int framed, int hasId,
                           int id) {
    // keepSurface 1 makes a text window redraw into the m_lpSurface it already has instead of
    // adding a surface to Off_Msg, so the window must already own one of the right size.
    Set(kind, text, graphicKind, graphicCell, graphicOption, positionMode, unit, posX, posY, offsetX, offsetY,
        keepOnScreen, fixedOnScreen, displayMode, frames, pausesGame, anchor, noOpening, showCodes, autoUpdate,
        updateInterval, framed, hasId, id, 1);
}

void cMessageWindow::Set(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption,
                         int positionMode, int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen,
                         int fixedOnScreen, int displayMode, int frames, int pausesGame, std::int32_t anchor,
                         int noOpening, int showCodes, int autoUpdate, int updateInterval, int framed, int hasId,
                         int id, int keepSurface) {
    m_nKind = kind;
    if (text) m_sText = m_sSourceText = text;
    m_nGraphicKind = graphicKind;
    m_nGraphicCell = graphicCell;
    m_nGraphicOption = graphicOption;
    m_nPositionMode = positionMode;
    m_nUnit = unit;
    m_nPosX = posX;
    m_nPosY = posY;
    m_nOffsetX = offsetX;
    m_nOffsetY = offsetY;
    m_bKeepOnScreen = keepOnScreen;
    m_bFixedOnScreen = fixedOnScreen;
    m_nDisplayMode = displayMode;
    m_nFrames = frames;
    m_bPausesGame = pausesGame;
    m_nAnchor = anchor;
    m_bShowCodes = showCodes;
    m_bAutoUpdate = autoUpdate;
    m_nUpdateInterval = updateInterval;
    m_bFramed = framed;
    m_bHasId = hasId;
    m_nId = id;
    // A fresh set drops any latched position, so Place computes and latches it again on the next
    // draw.
    m_bLatched = 0;
    // Codes expand into m_sText only, while m_sSourceText keeps the raw text for re-expansion in
    // Draw. Expanding before measuring makes the size fit the text as shown.
    if (m_bShowCodes) ExpandMessageText(m_sText);

    if (kind == kText) {
        MeasureMessageText(&m_nWidth, &m_nHeight, m_sText.c_str());
    } else if (kind == kGraphic || kind == kExtraLife) {
        m_nWidth = 16;
        m_nHeight = 16;
    }
    // The grow-in opening applies only to windows shown until the key and not told to skip it.
    // m_dOpening counts its draws from zero.
    m_bOpening = displayMode == kUntilKey && !noOpening ? 1 : 0;
    m_dOpening = 0.0;

    if (kind == kText) {
        if (!keepSurface) CreateSurface();
        RenderText(m_lpSurface);
    }
}

// Passing the current count as the position appends at the end.
void cMessageWindow::CreateSurface() { CreateSurfaceAt(static_cast<int>(Off_Msg.size())); }

void cMessageWindow::CreateSurfaceAt(int position) {
    // DirectDraw keeps a fifth of its video memory free; Direct3D draws the
    // text into a render target.
    int systemMemory = 0;
    // Only a DirectDraw setup (no lpDTCon) checks video memory. Example: 30 free of 200 total is
    // 15 percent, below 20, so the surface goes to system memory. The 64-bit product keeps free *
    // 100 from overflowing.
    if (!lpDTCon) {
        DWORD total = 0, free = 0;
        DDGetVideoMemory(&total, &free);
        // Without a figure for the total nothing is known to be short.
        if (total != 0 && static_cast<unsigned long long>(free) * 100 / total < 20) systemMemory = 1;
    }
    const int count = static_cast<int>(Off_Msg.size());
    // Clamps the position into 0..count: -3 gives 0, and count + 5 gives count, the append slot.
    const int at = position < 0 ? 0 : position < count ? position : count;
    const bool made = DDInsertSurface(Off_Msg, Off_MsgParam, at, m_nWidth, m_nHeight, 1, systemMemory,
                                      DTMEMORYTYPE_VIDEO_RT, nullptr);
    // The element at index at is the inserted one on success. On failure it is the entry that gets
    // removed.
    DDSURFACEDATA* surface = &*std::next(Off_Msg.begin(), at);
    if (!made) {
        // The half-made entry goes, so that Off_Msg keeps one surface per
        // window.
        DDRemoveSurface(Off_Msg, Off_MsgParam, surface);
        m_lpSurface = nullptr;
        m_lpSurfaceParam = nullptr;
        FatalStop();
        return;
    }
    m_lpSurface = surface;
    const auto params = static_cast<int>(Off_MsgParam.size());
    // The parameter record takes the same index, or the last record when Off_MsgParam is shorter,
    // or none when it is empty.
    m_lpSurfaceParam = params ? &*std::next(Off_MsgParam.begin(), at < params ? at : params - 1) : nullptr;
}

void cMessageWindow::RemoveSurface() {
    // Nulling both pointers makes a second call do nothing and makes RenderText and Draw skip the
    // missing surface.
    if (m_lpSurface) DDRemoveSurface(Off_Msg, Off_MsgParam, m_lpSurface);
    m_lpSurface = nullptr;
    m_lpSurfaceParam = nullptr;
}

void cMessageWindow::RenderText(DDSURFACEDATA* surface) {
    if (!surface) return;
    // The surface is cleared to 0 except in an 8-bit DirectDraw mode, where the text is drawn over
    // the old contents.
    if (lpDTCon || DDSet.nBpp != 8) DDClearSurface(surface, 0);
    Font* font = GameFonts[1];
    // Without font 1 the surface is left as it is, with no text.
    if (!font) return;
    // Text starts 1 dot in, inside the 2-dot margin that MeasureMessageText adds. A framed window
    // also draws its frame with the text.
    if (m_bFramed)
        font->DrawInWindow(surface, 1, 1, 0, 0, m_sText.c_str(), 0);
    else
        font->Draw(surface, 1, 1, m_sText.c_str());
}
