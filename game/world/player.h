// The player character: set-up from the stage's player settings, the
// movement-type change with its crush hold, the camera, the moves and the
// update of one sub-step, the touched items, the hit-area display, the sight
// mask and the key-controlled jump.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/render/surface.h"
#include "game/world/chara.h"
#include "game/world/item.h"

class cInput;

class cPlayer : public cCharaBase {
public:
    // One rectangle of the hit-area display.
    struct HitRect {
        std::int32_t kind = 0;    // 0 body, 1 against characters, 2 against items, 3 against shots
        std::int32_t mode = 0;    // 0 hidden, 1 filled, 2 frame
        std::int32_t colour = 0;  // first of four palette entries
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t w = 0;
        std::int32_t h = 0;
        std::int32_t cycle = 0;   // 0 to 31
    };

    cPlayer() = default;
    // Copies hold every member but no link.
    cPlayer(const cPlayer&) = default;
    cPlayer& operator=(const cPlayer&) = default;
    ~cPlayer() override = default;
    void CopyFrom(const cObject& other) override;

    using cObject::Setup;
    // Sets the player up from its palette entry at (startX, startY). An entry
    // scale of 0 is stored back as 1.
    void Setup(int key, cEdChara& entry, double startX, double startY);
    // Changes the movement type: body, offsets and hit areas follow, and a
    // change spares the player from crushing for two sub-steps.
    void SetMoveType(int type, int applyScale, int savePosition, int restoreOnHold);
    // The body for the current movement type: offsets and size.
    void GetHitExtents(int& offsetX, int& offsetY, int& width, int& height) const;
    void SortHitRects();
    // 1 while the crush hold runs; the first call may put the player back
    // where the movement type changed.
    int HoldPosition();
    void SavePrevFloorBlock() { m_pPrevGroundBlock = m_pGroundBlock; }
    void SavePrevDirection() { m_nPrevDirection = m_nDirection; }

    // The touched-items list: an item acts once per touch.
    int IsNotTouching(const cItem* item) const;
    void Touch(const cItem* item);
    void StopTouching(const cItem* item);
    const std::list<const cItem*>& TouchedItems() const { return m_lTouched; }

    // Item command lists (player_items.cpp). Runs an item's command list
    // with the player as the acting character: 0, 2 when the player died, or
    // the first non-zero result of a command (1: the stage is cleared).
    int RunItemCommands(std::vector<cEdCmd>& commands);
    // Carries out the queued flow changes in queue order, then empties the
    // queue.
    void RunQueuedFlowChanges();
    // Item lists run inside item lists ("アイテムの取得") up to this depth.
    static constexpr int kMaxItemNesting = 16;
    // Shows a taken item's graphic rising above the player for 30 frames.
    void ShowItemMessage(int graphicKind, int graphicNo, int cell);

    void ScaleHitAreas(int scale) override;
    void UpdateHitRectX() override;
    void UpdateHitRectY() override;
    int OnMovedX() override;
    int OnMovedY() override;
    int MoveX() override;
    // The clamp result; 7 when a walking player fell out of the stage.
    int MoveY() override;
    int Update(int onlyDeathFlows) override;
    void StartJump(cCmdRun& run) override;

    // The player's picture, then its shown hit areas.
    void Draw(DDSURFACEDATA* surface, int paused);
    // Draws the shown hit areas over the player's picture.
    void DrawHitRects(DDSURFACEDATA* surface);
    // Cuts the stage's sight mask so that its hole lies on the player and
    // draws it over the whole screen.
    void DrawFollowOverlay(DDSURFACEDATA* surface);
    // The source corner of the sight mask for a mask of the given size.
    void SightMaskSource(int maskWidth, int maskHeight, int& sx, int& sy) const;

    cInput* m_pInput = nullptr;
    std::int32_t m_nJumpHold = 0;      // sub-steps the jump key has been held
    std::int32_t m_bJumpAllowed = 1;
    std::int32_t m_bJumpForbidden = 0;
    double m_dAccelUnit = 0.0;
    std::int32_t m_bJumpProcessed = 0;
    std::int32_t m_nPrevDirection = 0;
    std::int32_t m_bPosSaved = 0;
    double m_dPosSaved[4] = {};        // X, Y, right, bottom
    std::int32_t m_bRestorePending = 0;
    const cEdBlock* m_pPrevGroundBlock = nullptr;
    std::int32_t m_nBlockAction = 0;   // kind of the block action; 3 speed change
    double m_dBlockFactor = 0.0;
    std::int32_t m_nBlockRemain = 0;   // sub-steps left
    std::int32_t m_nBlockItemState = 0;
    // Block collision: the player has been off the ground for the air limit.
    std::int32_t m_bLeftGround = 0;
    cHitArea m_HitArea3;               // against items
    std::vector<HitRect> m_vHitRects;
    std::vector<cEdCmd> m_vFlowChanges;  // queued flow changes of items
    // Parameters of the item "アレンジ" commands, for the next item command.
    std::list<std::vector<std::int32_t>> m_lArrangements;

private:
    // Whether the flow's last key condition holds for the player's input.
    int JumpKeyHeld(const cFlowRun& flow) const;

    std::list<const cItem*> m_lTouched;
};

using ItemListType = std::list<cItem>;
// Takes the item at pos out of the stage: the player stops touching it
// first, so that its touched-items list never holds an erased item. The
// position that followed it.
ItemListType::iterator EraseItem(ItemListType& items, ItemListType::iterator pos, cPlayer* player);
