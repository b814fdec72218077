// The world map (scene type 1): the story mode's hub. The marker walks over
// a grid of 32-dot map chips; the first page of an event whose conditions
// hold makes it a stage entrance, a blocking or a decoration. Standing on an
// entrance shows the stage's name, score and ranking; confirming enters it.
#pragma once

#include <cstdint>

#include "game/scenes/scene.h"

class cEdWorldEvent;
class cEdWorldEventPage;
class cSaveData;

// Compares common variable v with n by condition kind 0 to 7 (=, !=, >=, <=,
// >, <, |v| divisible by n, |v| not divisible by n); 0 divides nothing but
// counts as "divisible" for kind 6 and never for kind 7.
bool TestWorldCondition(int kind, std::int32_t v, std::int32_t n);
// The first page of the event whose switch, variable and total-score
// conditions hold in the progress; null for no event or no such page.
const cEdWorldEventPage* FindActivePage(const cEdWorldEvent* event, const cSaveData& progress);
// The page's clear switch is on.
bool IsCleared(const cEdWorldEventPage& page, const cSaveData& progress);
// Passable without clearing, or cleared.
bool MayPass(const cEdWorldEventPage& page, const cSaveData& progress);

class cWorldMapScene : public cMenuScene {
public:
    enum State : int { kStateFadeIn = 0, kStateMap = 1, kStateEnterStage = 2, kStateLeave = 3 };
    enum Direction : int { kFaceDown = 0, kFaceUp = 1, kFaceLeft = 2, kFaceRight = 3 };
    static constexpr int kMapPicture = 68;
    static constexpr int kMarkerX = 288;
    static constexpr int kMarkerY = 224;
    static constexpr int kViewColumns = 20;
    static constexpr int kViewRows = 15;

    cWorldMapScene();
    ~cWorldMapScene() override;

    void Enter() override;
    void FadeIn() override;
    void Leave() override;
    int StateMap();
    int StateEnterStage();

    // One step of the marker by the direction keys.
    void MoveMarker(CursorState& cursor, int keys);
    // The event and page at the marker's cell.
    void LookUpPage();
    // Stage path, recorded score and ranking of the active stage page.
    void LoadStageInfo();
    // The progress values of a stage entered from the active page.
    void StartStageFromPage();
    // Background, chips and event icons of the view into picture 68.
    void RenderMap();
    // Picture 68, marker, lives, and with info the stage label, score and
    // ranking panel.
    void DrawMap(int withInfo);
    // The ranking panel surface with the shown table; 0 when it cannot be
    // made (the program stops).
    int BuildRankingPanel();
    // The shown table into the panel surface.
    void RedrawRankingPanel();

    int ViewColumn() const { return m_nViewX; }
    int ViewRow() const { return m_nViewY; }
    int Direction() const { return m_nDirection; }
    const cEdWorldEventPage* ActivePage() const { return m_pPage; }
    std::int32_t ShownScore() const { return m_nShownScore; }
    // Times the map was rendered into picture 68.
    int RenderCount() const { return m_nRenderCount; }

protected:
    void DrawScene() override { DrawMap(1); }
    void OnLeft() override;

private:
    int MarkerColumn() const;
    int MarkerRow() const;
    // Sets the view from the marker cell; renders when it changed or when
    // always is set.
    void FollowMarker(bool always);
    // Loads the active page's stage file; 1 when it was read.
    int LoadPageStage();
    // Buttons 3 and 4: the ranking panel shown, hidden or switched.
    void HandleRankingButtons(int buttons);
    void DrawLives();
    bool StoryRankings() const;

    std::int32_t m_nViewX = 0;
    std::int32_t m_nViewY = 0;
    std::int32_t m_nRenderedX = 0;
    std::int32_t m_nRenderedY = 0;
    cEdWorldEvent* m_pEvent = nullptr;
    const cEdWorldEventPage* m_pPage = nullptr;
    CursorState m_SavedCursor;
    std::int32_t m_nLoadedX = -1;
    std::int32_t m_nLoadedY = -1;
    std::int32_t m_nShownScore = 0;
    std::int32_t m_nDirection = kFaceDown;
    std::int32_t m_bStageReady = 0;
    int m_nRenderCount = 0;
};

// Frames drawn by the world map, which time the marker's step picture.
extern int WorldMapFrameCounter;
