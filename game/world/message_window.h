// The windows that stage play draws over the stage until they close: the
// timed wait, the text window with its own surface in Off_Msg, the rising
// graphic cell of a taken item and the rising extra-life symbol; the variable
// codes of message texts and their measuring.
#pragma once

#include <cstdint>
#include <string>

struct DDSURFACEDATA;
struct DDSURFACEPARAM;

class cMessageWindow {
public:
    // Kinds.
    static constexpr int kWait = 0;
    static constexpr int kText = 1;
    static constexpr int kGraphic = 2;
    static constexpr int kExtraLife = 3;
    // Display modes.
    static constexpr int kUntilKey = 0;
    static constexpr int kUntilStageEnd = 1;
    static constexpr int kTimed = 2;

    // Set with the surface created (text windows).
    void Init(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption, int positionMode,
              int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen, int fixedOnScreen,
              int displayMode, int frames, int pausesGame, std::int32_t anchor, int noOpening, int showCodes,
              int autoUpdate, int updateInterval, int framed, int hasId, int id);
    // Set keeping the surface the window has (a replacing text of the same
    // size).
    void Reset(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption, int positionMode,
               int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen, int fixedOnScreen,
               int displayMode, int frames, int pausesGame, std::int32_t anchor, int noOpening, int showCodes,
               int autoUpdate, int updateInterval, int framed, int hasId, int id);
    // Fills the window; text none keeps the texts it has. A text window
    // creates its surface at the end of Off_Msg unless keepSurface is set,
    // then draws its text into it.
    void Set(int kind, const char* text, int graphicKind, int graphicCell, int graphicOption, int positionMode,
             int unit, int posX, int posY, int offsetX, int offsetY, int keepOnScreen, int fixedOnScreen,
             int displayMode, int frames, int pausesGame, std::int32_t anchor, int noOpening, int showCodes,
             int autoUpdate, int updateInterval, int framed, int hasId, int id, int keepSurface);

    // Draws one frame onto target; 1 when the window has closed (its surface
    // is then gone and the caller removes it from its list). frozen: stage
    // play draws without advancing the game.
    int Draw(DDSURFACEDATA* target, int frozen);

    // Creates the surface at the end of Off_Msg, or at position (at the end
    // when position is not below the list's length). A failure stops the
    // program and leaves the window without a surface.
    void CreateSurface();
    void CreateSurfaceAt(int position);
    // Takes the window's surface and its record out of Off_Msg.
    void RemoveSurface();
    // Clears the surface and draws the shown text into it.
    void RenderText(DDSURFACEDATA* surface);

    DDSURFACEDATA* m_lpSurface = nullptr;
    DDSURFACEPARAM* m_lpSurfaceParam = nullptr;
    std::int32_t m_nKind = 0;
    std::string m_sText;        // as shown, codes expanded
    std::string m_sSourceText;  // as set, for re-expansion
    std::int32_t m_nGraphicKind = 0;
    std::int32_t m_nGraphicCell = 0;
    std::int32_t m_nGraphicOption = 0;
    std::int32_t m_bShowCodes = 0;
    std::int32_t m_bAutoUpdate = 0;
    std::int32_t m_nUpdateInterval = 0;  // frames, 0 never
    std::int32_t m_bFramed = 0;
    std::int32_t m_nPositionMode = 0;    // 0 to 10
    std::int32_t m_nUnit = 0;            // modes 7 to 10: 0 blocks, 1 dots
    std::int32_t m_nPosX = 0;
    std::int32_t m_nPosY = 0;
    std::int32_t m_nOffsetX = 0;
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_bKeepOnScreen = 0;
    std::int32_t m_nDisplayMode = 0;
    std::int32_t m_bFixedOnScreen = 0;
    std::int32_t m_bLatched = 0;
    std::int32_t m_nLatchedX = 0;
    std::int32_t m_nLatchedY = 0;
    std::int32_t m_bHasId = 0;
    std::int32_t m_nId = 0;
    std::int32_t m_nAnchor = 0;          // key of the object of modes 1 to 6
    std::int32_t m_nFrames = 0;          // display mode 2: frames left
    std::int32_t m_bPausesGame = 0;
    std::int32_t m_bOpening = 0;
    double m_dOpening = 0.0;             // draws done in the opening

private:
    // The window's top-left corner for this frame; false when it is not
    // drawn this frame. gone: a text window's anchor no longer exists.
    bool Place(int& x, int& y, bool& gone);
    int Close();
};

// Expands the variable codes of a text in place: "#" then a variable number
// with C (common) or S (stage), and after "_" a width digit, Z (zeros) and P
// (plus sign); a "." ending the code belongs to it.
void ExpandMessageText(std::string& text);
// The window size of a text in font 1: its extent plus 2 each way.
void MeasureMessageText(int* width, int* height, const char* text);
