// Items the player takes by touching them, and the effect of an item given
// to the player in any way.
#include "game/scenes/stage_scene.h"
#include "game/state/requests.h"
#include "game/world/flow_triggers.h"

namespace {

enum TakeType : int { kTakeOnce = 0, kTakeEachTouch = 1, kTakeNever = 2 };

bool Touches(const cHitArea& area, const cItem& item) {
    return area.m_dLeft <= item.m_dRight && item.m_dX <= area.m_dRight && area.m_dTop <= item.m_dBottom &&
           item.m_dY <= area.m_dBottom;
}

}  // namespace

int cStageScene::CollectItems(cPlayer& player) {
    for (auto it = m_lItems.begin(); it != m_lItems.end();) {
        cItem& item = *it;
        const int take = item.m_Entry.m_cTakeType;
        if (!item.m_bActive || item.m_bCarried || take == kTakeNever) {
            ++it;
            continue;
        }
        if (!Touches(player.m_HitArea3, item)) {
            if (take == kTakeEachTouch) player.StopTouching(&item);
            ++it;
            continue;
        }
        player.Trigger(kTrigTouchItem);
        if (take == kTakeEachTouch) {
            if (!player.IsNotTouching(&item)) {
                ++it;
                continue;
            }
            player.Touch(&item);
        }
        const int r = ApplyItem(item, player);
        if (take == kTakeOnce) {
            player.StopTouching(&item);
            it = m_lItems.erase(it);
        } else {
            ++it;
        }
        if (r != 0) return r;
    }
    return 0;
}

int cStageScene::ApplyItem(cItem& item, cCharaBase& taker) {
    auto* player = dynamic_cast<cPlayer*>(&taker);
    if (!player) return 0;
    const cEdItem& entry = item.m_Entry;
    if (entry.m_nGraphicNo == 0 || entry.m_cTakeType == kTakeNever || !item.m_bActive) return 0;
    if (entry.m_cAboveHead) player->ShowItemMessage(entry.m_cGraphicSrc, entry.m_nGraphicNo, entry.m_nFrame);
    PlayUserSe(entry.m_nSound);
    // The first message of an item's commands starts afresh; later ones continue it.
    m_bItemMessage = 0;
    return player->RunItemCommands(item.m_Entry.m_vCmd);
}
