// Placed and summoned characters: set-up from a palette entry with body, hit
// areas and the carried item, activation by the screen range, the update of
// one sub-step, the moves, the jump start and the mark icon.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/chara.h"
#include "game/world/item.h"
#include "game/world/world_stage.h"

class cChara : public cCharaBase {
public:
    cChara() = default;
    // Copies hold every member, the carried item included, but no link.
    cChara(const cChara&) = default;
    cChara& operator=(const cChara&) = default;
    ~cChara() override = default;
    void CopyFrom(const cObject& other) override;

    using cObject::Setup;
    using cCharaBase::SetBlockPosition;

    // Sets the character up from the palette entry with its placed cell's
    // centre at (centreX, centreY); the clone value becomes the level. An
    // entry scale of 0 is stored back as 1. item may be none.
    void Setup(int key, cEdChara& entry, const cItem* item, double centreX, double centreY, int clone);
    // Puts the body into a block cell.
    void SetBlockPosition(int col, int row);

    // Screen-range test of the sub-step; marks the character's ID in the
    // stage's per-ID list when it is in range. 1 in range.
    int UpdateActivation(std::vector<std::uint8_t>& idFlags);
    // The same, told whether the character is on the screen on both axes
    // (IsOnScreen), which settles the range test unless range flags are set.
    int UpdateActivation(std::vector<std::uint8_t>& idFlags, int onScreen);
    // 1 when the character is processed in this sub-step.
    int ShouldUpdate(std::vector<std::uint8_t>& idFlags);

    void ScaleHitAreas(int scale) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;
    cItem* GetCarriedItem() override { return &m_Item; }
    int OnMovedX() override;
    int OnMovedY() override;
    // 0 to 2 as the clamp; 4 stopped at the stage's left or right edge.
    int MoveX() override;
    // The clamp result; 7 a walker fell out of the stage, 8 a flyer left it.
    int MoveY() override;
    int Update(int onlyDeathFlows) override;
    void StartJump(cCmdRun& run) override;

    // Draws the carried item's mark above the character in the frames of
    // the blink that show it.
    void DrawMarkIcon(DDSURFACEDATA* surface);

    // Whether the character carries an item.
    int CarriesItem() const { return m_Item.m_bCarried ? 1 : 0; }
    // Advances the mark icon's blink by one frame; 1 when the mark shows in
    // this frame (frames 64 to 95 of every 96).
    int StepMarkBlink();

    // The activation's state first, on one cache line (a character lies 16
    // bytes into its pooled list node, which starts a line); the carried
    // item, which the step does not read, last.
    alignas(16) std::int32_t m_bInRange = 0;
    std::int32_t m_bRangeOffX = 0;
    std::int32_t m_bRangeOffY = 0;
    std::int32_t m_bRunBefore = 0;
    std::int32_t m_nMarkBlink = 0;
    cItem m_Item;
};

// Parts of the sub-step update that placed characters and the player share.
// The carry speed of an auto-scroll: 0 while it stands.
double CarrySpeed(const cScroll& scroll);
// The auto-scroll carry of characters that synchronise with it: X, and Y
// when flying; the others get 0 on those axes.
void CarryWithScroll(cCharaBase& c);
// The resets of the sub-step.
void ResetUpdateState(cCharaBase& c);
// Steps the running flows; 1 when the update ends at once (removal when
// vanishTest is set, or death outside the death-only mode).
int StepFlows(cCharaBase& c, int onlyDeathFlows, int vanishTest);
// Clears the marks of finished flow groups.
void FinishFlowBookkeeping(cCharaBase& c);
// A requested animation, else the base sequence when standing still.
void ChooseAnimation(cCharaBase& c);
