// The player's block actions (jump pads, no-jump blocks, speed changes,
// conveyors) and the items that blocks give to the player standing on them.
#include "game/records/ed_item.h"
#include "game/scenes/stage_scene.h"
#include "game/state/requests.h"

namespace {

enum BlockAction : int {
    kActionJump = 1,
    kActionNoJump = 2,
    kActionSpeed = 3,
    kActionLeft = 4,
    kActionRight = 5,
};

constexpr int kJumpPadSound = 10;

}  // namespace

// Starts a block action only when none is running (m_nBlockRemain is 0) and the ground cell is
// solid for the player's force. Speed and conveyor actions then last SubSteps() sub-steps and end
// with SettleAfterBlockAction. The result is 0 unless a jump pad's item gives a nonzero
// ApplyBlockItem result.
int cStageScene::ApplyBlockAction(cPlayer& player) {
    if (player.m_bFlying) return 0;
    int result = 0;
    const cEdBlock* cell = player.m_pGroundBlock;
    if (cell && player.m_nBlockRemain == 0 && TestSolid(*cell, player.Force()) != 0) {
        const int n = SubSteps();
        switch (cell->m_cAction) {
        case kActionJump:
            PlaySe(kJumpPadSound);
            // Only the low byte of m_nActionX counts, read as signed, so 0xF6 passes -10 to
            // CalcJumpSpeed.
            player.m_dSpeedY = player.CalcJumpSpeed(static_cast<std::int8_t>(cell->m_nActionX & 0xFF));
            player.m_bJumped = 1;
            player.m_bJumping = 1;
            if (cell->m_cItemPalette != 0) result = ApplyBlockItem(player);
            break;
        case kActionNoJump:
            player.m_bJumpForbidden = 1;
            break;
        case kActionSpeed:
            player.m_nBlockAction = kActionSpeed;
            // Percent: an m_nActionX of 150 gives a factor of 1.5, which multiplies m_dSpeedX on
            // each sub-step of the action.
            player.m_dBlockFactor = cell->m_nActionX * 0.01;
            player.m_nBlockRemain = n;
            break;
        case kActionLeft:
        case kActionRight:
            player.m_nBlockAction = cell->m_cAction;
            // Conveyor push per sub-step: an m_nActionX of 20 gives 2.0 / SubStepFactor(), which
            // the second switch subtracts for left and adds for right.
            player.m_dBlockFactor = cell->m_nActionX * 0.1 / SubStepFactor();
            player.m_nBlockRemain = n;
            break;
        default:
            break;
        }
        // Every cell that starts an action, other than a no-jump cell, lifts the jump ban, and so
        // does an unknown action code.
        if (cell->m_cAction != kActionNoJump) player.m_bJumpForbidden = 0;
    }
    if (player.m_nBlockRemain != 0) {
        switch (player.m_nBlockAction) {
        case kActionSpeed:
            player.m_dSpeedX *= player.m_dBlockFactor;
            break;
        case kActionLeft:
            player.m_dSpeedX -= player.m_dBlockFactor;
            // Only the player's own speed against the push is cancelled, so walking with the
            // conveyor keeps its speed.
            if (player.m_dOwnSpeedX > 0) player.m_dOwnSpeedX = 0;
            break;
        case kActionRight:
            player.m_dSpeedX += player.m_dBlockFactor;
            if (player.m_dOwnSpeedX < 0) player.m_dOwnSpeedX = 0;
            break;
        default:
            break;
        }
        // The count reaches 0 on the action's last sub-step; the clamp also brings a negative
        // count back to 0 before settling.
        if (--player.m_nBlockRemain <= 0) {
            player.m_nBlockRemain = 0;
            SettleAfterBlockAction(player);
        }
    }
    return result;
}

// Gives the cell's palette item only when no hold is pending (m_nBlockItemState 0), then holds for
// SubSteps() * 60 sub-steps so the same cell does not give it again each sub-step. A nonzero
// ApplyItem result is returned at once, and no hold starts.
int cStageScene::ApplyBlockItem(cPlayer& player) {
    if (player.m_bFlying) return 0;
    bool given = false;
    const cEdBlock* cell = player.m_pGroundBlock;
    if (cell && player.m_nBlockItemState == 0 && TestSolid(*cell, player.Force()) != 0 && cell->m_cItemPalette != 0) {
        if (const cEdItem* entry = GetPaletteItem(cell->m_cItemPalette, cell->m_nItemNo)) {
            cItem item;
            item.Setup(0, *entry, 0);
            item.m_bActive = 1;
            const int r = ApplyItem(item, player);
            if (r != 0) return r;
            // With SubSteps() of 2 the hold lasts 120 sub-steps.
            player.m_nBlockItemState = SubSteps() * 60;
            given = true;
        }
    }
    if (player.m_nBlockItemState != 0) {
        // Leaving the ground ends the hold, so the next landing can give the item again.
        if (player.m_bAirborne) {
            player.m_nBlockItemState = 0;
        } else {
            if (player.m_nBlockItemState > 0) --player.m_nBlockItemState;
            // Standing on a different landed cell than on the last sub-step ends the hold early,
            // except on the sub-step that gave the item.
            if (player.m_pGroundBlock && player.m_pLandedBlock != player.m_pPrevGroundBlock && !given) {
                player.m_nBlockItemState = 0;
                SettleAfterBlockAction(player);
            }
        }
    }
    // The landed cell as this sub-step saw it, for the next comparison.
    player.m_pPrevGroundBlock = player.m_pLandedBlock;
    return 0;
}
