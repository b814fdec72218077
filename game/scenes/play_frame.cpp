// The play state: one frame of the game. The input of the frame (live,
// recorded or played back), play time and time limit, then N sub-steps in
// their fixed order: block characters, the player, the other characters,
// shots, range culling, the block item, attacks and items. A clear or a
// miss ends the frame, which is then not drawn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "game/scenes/attack_resolution.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "game/world/flow_conditions.h"
#include "game/world/flow_run.h"
#include "game/world/flow_triggers.h"
#include "platform/win/window_core.h"

namespace {

constexpr int kSePlayerDeath = 8;
constexpr int kSeEnemyDeath = 9;
constexpr int kGameModeReplay = 4;

// A frame goes on, or ends here without being drawn.
enum class Step { kGoOn, kEndFrame };

class PlayFrame {
public:
    explicit PlayFrame(cStageScene& scene) : s(scene), player(scene.PlayerObj()) {}

    Step SubStep(int e);

    // The two ends of a frame.
    Step Clear() {
        s.OnStageClear();
        s.m_nState = cStageScene::kStateClear;
        return Step::kEndFrame;
    }
    Step Miss(bool restore) {
        if (!player) return Step::kEndFrame;
        if (restore) player->RestorePosition();
        PlaySe(kSePlayerDeath);
        if (player->Die() == 1) return Clear();
        return Step::kEndFrame;
    }
    // A world result: 1 clear, 2 miss, 0 go on.
    Step Result(int r) {
        if (r == 1) return Clear();
        if (r == 2) return Miss(false);
        return Step::kGoOn;
    }

private:
    bool PlayerDying() const { return player && player->m_bDying; }
    // A status, vanish or code command changed HP or marked a removal.
    bool CommandFlag() const { return s.m_bPendingDeath || s.m_bOtherVanished; }
    static bool OldCrushTest() { return SystemData.m_bCompat911 != 0; }
    static bool Squeezed(const cCharaBase& c) {
        return (c.m_bPushLeft && c.m_bPushRight) || (c.m_bPushTop && c.m_bPushBottom);
    }
    static bool Crushed(const cCharaBase& c) {
        return OldCrushTest() ? Squeezed(c) : (c.IsCrushedX() || c.IsCrushedY());
    }

    // Each character's lifetime runs down (when counting) and those still
    // there start the sub-step, in one walk (which sets the running flags
    // first when asked); then the items' lifetimes, then the player.
    void StartSubStep(bool countLifetimes, bool setRunning);
    static void StartCharaSubStep(cCharaBase& c, bool keepRect);
    Step BlockCharacters();
    Step PlayerStep();
    Step OtherCharacters();
    void Shots(int e);
    void CullOutOfRange();
    // A character whose update reported it finished: removed when it
    // vanishes, else killed; the death-effect switch decides whether it
    // stays for its death animation.
    Step SettleFinished(cCharaWalk& walk);
    // The end of a character's sub-step: killed, removed, or its knock-back
    // decays.
    Step EndCharaStep(cCharaWalk& walk, cChara& c, bool killed, bool remove);

    cStageScene& s;
    cPlayer* player;
};

Step PlayFrame::SubStep(int e) {
    // The block characters are listed for the sub-step by the activation,
    // and unlisted however the sub-step ends.
    struct Listing {
        cStageScene& scene;
        explicit Listing(cStageScene& sc) : scene(sc) {}
        ~Listing() { scene.UnlistBlockCharas(); }
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;
    } listing(s);
    s.m_nSubStep = e;
    ++s.m_nTotalSubSteps;
    // Without items the characters' running flags may be set in the walk
    // that starts the sub-step: each depends on the character alone and the
    // ID flags the activation has set, and only the items' appearance tests
    // (which may read characters' screen rectangles) come between.
    const bool runningInStart = s.m_lItems.empty();
    // The first sub-step's activation walk starts the frame of each character.
    s.UpdateActivation(!runningInStart, true, e == 1);
    StartSubStep(!PlayerDying(), runningInStart);
    s.m_ScrollX.Step();
    s.m_ScrollY.Step();
    if (!PlayerDying() && BlockCharacters() == Step::kEndFrame) return Step::kEndFrame;
    if (player && !player->m_bDying && PlayerStep() == Step::kEndFrame) return Step::kEndFrame;
    if (!PlayerDying() && OtherCharacters() == Step::kEndFrame) return Step::kEndFrame;
    Shots(e);
    if (e == 1 && !PlayerDying()) CullOutOfRange();
    if (player && !player->m_bDying) {
        if (Result(s.ApplyBlockItem(*player)) == Step::kEndFrame) return Step::kEndFrame;
        if (Result(s.ResolveAttacks()) == Step::kEndFrame) return Step::kEndFrame;
    }
    if (player && !player->m_bDying) {
        if (Result(s.CollectItems(*player)) == Step::kEndFrame) return Step::kEndFrame;
    }
    return Step::kGoOn;
}

void PlayFrame::StartCharaSubStep(cCharaBase& c, bool keepRect) {
    c.TickInvincibility();
    c.ClearContacts();
    c.SavePosition();
    if (!keepRect) c.UpdateScreenRect();
}

void PlayFrame::StartSubStep(bool countLifetimes, bool setRunning) {
    const bool oldTarget = SystemData.m_bCompat912 != 0;
    // A character's start touches only itself, so it may follow its own
    // lifetime check instead of waiting for the whole list.
    for (cCharaWalk walk(s.m_lCharas); !walk.Done(); walk.Advance()) {
        cChara& c = walk.Current();
        if (setRunning) c.m_bRunning = s.ShouldRun(c);
        if (countLifetimes && !c.m_bDying && c.m_nLifeTime != cObject::kUnlimitedLife && --c.m_nLifeTime < 0) {
            walk.RemoveCurrent();
            continue;
        }
        // A running flag just set has placed the screen rectangle, and
        // nothing since has moved the character.
        StartCharaSubStep(c, oldTarget || (setRunning && c.m_bRunning));
    }
    if (countLifetimes) {
        for (auto it = s.m_lItems.begin(); it != s.m_lItems.end();) {
            if (it->m_nLifeTime != cObject::kUnlimitedLife && --it->m_nLifeTime < 0)
                it = EraseItem(s.m_lItems, it, player);
            else
                ++it;
        }
    }
    if (player) {
        player->TickInvincibility();
        player->ClearContacts();
        player->SavePosition();
        player->SavePrevDirection();
    }
}

Step PlayFrame::SettleFinished(cCharaWalk& walk) {
    cChara& c = walk.Current();
    if (c.m_bRemove && c.m_nHp > 0) {
        walk.RemoveCurrent();
        return Step::kGoOn;
    }
    const int r = s.KillAndSettle(c);
    if (SystemData.m_bDeathEffectByCommand) {
        if (r == 1) {
            walk.RemoveCurrent();
            return Step::kEndFrame;
        }
        PlaySe(kSeEnemyDeath);
    } else {
        walk.RemoveCurrent();
    }
    return r != 0 ? Step::kEndFrame : Step::kGoOn;
}

Step PlayFrame::EndCharaStep(cCharaWalk& walk, cChara& c, bool killed, bool remove) {
    if (killed) {
        PlaySe(kSeEnemyDeath);
        const int r = s.KillAndSettle(c);
        if (r == 1) walk.RemoveCurrent();
        if (r != 0) return Step::kEndFrame;
    } else if (remove) {
        walk.RemoveCurrent();
    } else {
        c.DecayImpactX();
        c.DecayImpactY();
    }
    return Step::kGoOn;
}

Step PlayFrame::BlockCharacters() {
    // The listing made at the start of the sub-step is exact here (no flow
    // has run since): without block characters the walk would pass over
    // every character.
    const std::vector<cCharaBase*>* listed = s.BlockCharas();
    if (listed && listed->empty()) return Step::kGoOn;
    for (cCharaWalk walk(s.m_lCharas); !walk.Done(); walk.Advance()) {
        cChara& c = walk.Current();
        if (!c.m_Chara.m_cBlock || c.m_bDying || !c.m_bActive || !c.m_bRunning) continue;
        c.Trigger(kTrigAlways);
        if (c.Update(0)) {
            if (SettleFinished(walk) == Step::kEndFrame) return Step::kEndFrame;
            continue;
        }
        if (CommandFlag()) {
            if (s.SettleCommandDeaths()) return Step::kEndFrame;
            if (walk.CurrentRemoved()) continue;
        }
        bool killed = false, remove = false;
        if (c.MoveX() == 4) remove = true;
        if (s.CollideBlocksX(c) == 2) killed = true;
        c.ApplyGravity();
        const int moveY = c.MoveY();
        if (moveY == 7) killed = true;
        else if (moveY == 8) remove = true;
        if (s.CollideBlocksY(c) == 2) killed = true;
        if (EndCharaStep(walk, c, killed, remove) == Step::kEndFrame) return Step::kEndFrame;
    }
    return Step::kGoOn;
}

Step PlayFrame::PlayerStep() {
    cPlayer& p = *player;
    p.Trigger(kTrigAlways);
    if (p.Update(0)) return Miss(false);
    if (s.m_nPlayResult == 1 || s.m_bStageClear == 1) return Clear();
    if (s.m_nPlayResult == 2) return Miss(false);
    if (CommandFlag() && s.SettleCommandDeaths()) return Step::kEndFrame;
    if (Result(s.ApplyBlockAction(p)) == Step::kEndFrame) return Step::kEndFrame;
    if (p.m_bRiding) s.RideBlockChara(p);

    p.MoveX();
    s.KeepInScreenX(p);
    if (s.CollideBlocksX(p) == 2) return Miss(false);
    s.KeepInScreenX(p);
    p.ApplyGravity();
    if (p.MoveY() == 7) return Miss(false);
    if (s.KeepInScreenY(p) == 2) return Miss(false);
    if (s.CollideBlocksY(p) == 2) return Miss(false);
    if (s.KeepInScreenY(p) == 2) return Miss(false);

    if (Squeezed(p) && !p.HoldPosition()) return Miss(true);
    if (s.MoveAndCollide(p) == 2 && !p.m_bDying && !p.HoldPosition()) return Miss(false);
    if ((p.m_bPushLeft || p.m_bPushRight) && s.RecheckBlocksX(p) == 2 && !p.m_bDying) {
        if (!p.HoldPosition()) return Miss(false);
        return Step::kEndFrame;
    }
    if ((p.m_bPushTop || p.m_bPushBottom) && s.RecheckBlocksY(p) == 2 && !p.m_bDying && !p.HoldPosition())
        return Miss(false);
    if (Crushed(p) && !p.HoldPosition()) return Miss(true);
    p.DecayImpactX();
    p.DecayImpactY();
    return Step::kGoOn;
}

Step PlayFrame::OtherCharacters() {
    for (cCharaWalk walk(s.m_lCharas); !walk.Done(); walk.Advance()) {
        cChara& c = walk.Current();
        if (c.m_Chara.m_cBlock || c.m_bDying || !c.m_bActive || !c.m_bRunning) continue;
        c.Trigger(kTrigAlways);
        if (c.Update(0)) {
            if (SettleFinished(walk) == Step::kEndFrame) return Step::kEndFrame;
            continue;
        }
        if (CommandFlag()) {
            if (s.SettleCommandDeaths()) return Step::kEndFrame;
            if (walk.CurrentRemoved()) continue;
        }
        if (c.m_bRiding) s.RideBlockChara(c);
        bool killed = false, remove = false;
        if (c.MoveX() == 4) remove = true;
        if (s.CollideBlocksX(c) == 2) killed = true;
        c.ApplyGravity();
        const int moveY = c.MoveY();
        if (moveY == 7) killed = true;
        else if (moveY == 8) remove = true;
        if (s.CollideBlocksY(c) == 2) killed = true;
        if (s.MoveAndCollide(c) == 2) killed = true;
        s.RecheckBlocksX(c);
        s.RecheckBlocksY(c);
        if (EndCharaStep(walk, c, killed || Crushed(c), remove) == Step::kEndFrame) return Step::kEndFrame;
    }
    return Step::kGoOn;
}

bool RuleActive(const cEdVanishRange& rule) {
    return std::any_of(rule.m_bOn.begin(), rule.m_bOn.end(), [](std::int32_t on) { return on != 0; });
}

void PlayFrame::Shots(int e) {
    cShotList& list = s.m_Shots;
    for (auto it = list.m_lShots.begin(); it != list.m_lShots.end();) {
        cShot& shot = *it;
        if (shot.Update()) {
            it = EraseShot(list, it);
            continue;
        }
        shot.ApplyGravity();
        shot.MoveY();
        shot.MoveX();
        if (e == 1) {
            const cEdVanishRange& rule =
                CurrentStage.m_Vanish[shot.m_nControlledBy == 0 ? cStageData::kVanishPlayerShot
                                                                 : cStageData::kVanishEnemyShot];
            if (RuleActive(rule) && shot.IsOutOfRange(rule)) {
                it = EraseShot(list, it);
                continue;
            }
        }
        if (shot.IsInBlock()) {
            it = EraseShot(list, it);
            continue;
        }
        ++it;
    }
}

void PlayFrame::CullOutOfRange() {
    const auto cull = [&](bool blockCharas, int ruleIndex) {
        const cEdVanishRange& rule = CurrentStage.m_Vanish[static_cast<std::size_t>(ruleIndex)];
        for (cCharaWalk walk(s.m_lCharas); !walk.Done(); walk.Advance()) {
            cChara& c = walk.Current();
            if ((c.m_Chara.m_cBlock != 0) != blockCharas || !c.m_bActive || c.m_bDying) continue;
            if (c.IsOutOfRange(rule)) walk.RemoveCurrent();
        }
    };
    if (s.m_bRangeChara) cull(false, cStageData::kVanishEnemy);
    if (s.m_bRangeBlockChara) cull(true, cStageData::kVanishEnemyBlock);
    if (s.m_bRangeItem) {
        const cEdVanishRange& rule = CurrentStage.m_Vanish[cStageData::kVanishItem];
        for (auto it = s.m_lItems.begin(); it != s.m_lItems.end();) {
            if (it->IsOutOfRange(rule)) it = EraseItem(s.m_lItems, it, player);
            else ++it;
        }
    }
}

// The appearance conditions of an object: an empty list passes; a list
// tested once passes for good after its first pass.
int TestAppearance(std::vector<cCond>& conds, int logic, int once, std::int8_t& passed, cCharaBase* subject) {
    if (conds.empty()) return 1;
    if (once && passed) return 1;
    if (!subject) return 0;
    if (!TestCondList(conds, logic, *subject)) return 0;
    passed = 1;
    return 1;
}

}  // namespace

bool cStageScene::PlayStep() {
    if (StageQuitFlag.load()) {
        PostMessage(MainWindow.load(), WM_CLOSE, 0, 0);
        return false;
    }
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = kStatePause;
        return false;
    }
    if (CheckReplayKeys() == 1) return false;
    ++m_nFrameCount;

    cInput& input = InputVec.at(0);
    cPlayer* player = PlayerObj();
    if (SceneManager.gameMode == kGameModeReplay) {
        input.m_nDirections = 0;
        input.m_nButtons = 0;
        if (ReplayLog.Play(input.m_nDirections, input.m_nButtons)) {
            SaveData.RestoreStageStart(1);
            SetupStage(1, 1);
            m_nState = kStateStartBanner;
            return false;
        }
        input.m_nDirection = cInput::GetNumpadDirection(input.m_nDirections);
        input.RecordHistory();
        input.UpdateCommandMatch();
    } else {
        if (input.m_nButtons == 0) m_bButtonLatch = 0;
        if (m_bButtonLatch) input.ClearButtons();
        input.RecordHistory();
        input.UpdateCommandMatch();
        if (SystemData.m_bReplayKeys) ReplayLog.Record(input.m_nDirections, input.m_nButtons);
    }

    TickPlayTime();
    PlayFrame frame(*this);
    if (TickTimeLimit(-1) && player && !player->m_bDying) {
        frame.Miss(false);
        return false;
    }

    // The characters' frame starts in the first sub-step's activation walk.
    if (player) {
        player->ResetTriggerFlags();
        player->m_bOverrideX = player->m_bOverrideY = 0;
    }

    const int subSteps = SubSteps();
    for (int e = 1; e <= subSteps; ++e)
        if (frame.SubStep(e) == Step::kEndFrame) return false;
    return true;
}

int cStageScene::StatePlay() {
    if (PlayStep()) Draw(1, 0, 1, 1);
    return 0;
}

void cStageScene::UpdateActivation(bool running, bool listBlockCharas, bool startFrame) {
    if (cPlayer* player = PlayerObj()) {
        player->m_bActive = 1;
        player->m_bOnScreen = 1;
        player->m_bRunning = 1;
    }
    m_vIdFlags.assign(kIdFlags, 0);
    // Until the list stands, a look for block characters walks them all.
    if (listBlockCharas) UnlistBlockCharas();
    for (cChara& c : m_lCharas) {
        // The flows' trigger flags are reset at the start of a frame.
        if (startFrame) {
            if (!c.m_bDying) c.ResetTriggerFlags();
            c.m_bOverrideX = c.m_bOverrideY = 0;
        }
        if (listBlockCharas && c.m_Chara.m_cBlock) m_vBlockCharas.push_back(&c);
        if (TestCharaAppearance(c)) {
            c.m_bActive = 1;
            c.m_bOnScreen = c.IsOnScreen();
            c.UpdateActivation(m_vIdFlags, c.m_bOnScreen);
        } else {
            c.m_bActive = 0;
            c.m_bOnScreen = 0;
        }
    }
    if (listBlockCharas) m_bBlockCharasListed = true;
    if (running)
        for (cChara& c : m_lCharas) c.m_bRunning = ShouldRun(c);
    for (cItem& item : m_lItems) {
        if (TestItemAppearance(item)) {
            item.m_bActive = 1;
            item.m_bOnScreen = item.IsOnScreen();
        } else {
            item.m_bActive = 0;
            item.m_bOnScreen = 0;
        }
    }
    for (cShot& shot : m_Shots.m_lShots) {
        shot.m_bActive = 1;
        shot.m_bOnScreen = shot.IsOnScreen();
    }
}

void cStageScene::TickPlayTime() {
    if (m_nPlayTime > 599998) return;
    ++m_nPlayFrames;
    m_nPlayTime = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{m_nPlayFrames} * 100 / 60, 599999));
}

int cStageScene::TickTimeLimit(int delta) {
    if (m_bNoTimeLimit) return 0;
    if (!CountFrameSkip(1, 60)) return 0;
    const std::int64_t seconds = std::int64_t{m_nTime} + delta;
    if (seconds >= 1000) {
        m_nTime = 999;
        return 0;
    }
    if (seconds <= 0) {
        m_nTime = 0;
        return 1;
    }
    m_nTime = static_cast<std::int32_t>(seconds);
    return 0;
}

int cStageScene::TestBlockConditions(cEdBlock& cell) {
    return TestAppearance(cell.m_vCond, cell.m_cCondType, cell.m_cCondOnce, cell.m_cAppeared, PlayerObj());
}

int cStageScene::TestCharaAppearance(cCharaBase& chara) {
    const cEdChara& e = chara.m_Chara;
    return TestAppearance(chara.m_Chara.m_vCond, e.m_cCondType, e.m_cCondOnce, chara.m_bAppeared, &chara);
}

int cStageScene::TestItemAppearance(cItem& item) {
    cEdItem& e = item.m_Entry;
    return TestAppearance(e.m_vCond, e.m_cCondType, e.m_cCondOnce, item.m_bAppeared, PlayerObj());
}
