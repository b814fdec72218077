// A heavy stage in play, shared by the frame and step benchmarks: a stage
// 20 cells high where every cell holds a block (the air not solid, the two
// ground rows solid), characters walking to and fro, two shots a character
// standing among them that pierce them, and the player, with the bench's own pictures
// of the sizes the game loads. The characters and the player have HP enough
// to outlast a run, so the population stays steady.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "bench_support.h"
#include "engine/render/blit.h"
#include "engine/render/channels.h"
#include "engine/render/pixel_access.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/world/chara_draw.h"
#include "game/world/command_executors.h"
#include "game/world/effect_state.h"
#include "game/world/flow_triggers.h"

namespace heavy_stage {


constexpr int kHeight = 20;
constexpr std::int32_t kHp = 1000000;

// The characters start 13 a column on rows 1 to 13 and fall to the ground;
// the stage is at least the 40 columns that fill the screen twice over.
inline int CharaColumns(int charas) { return (charas + 12) / 13; }

// Where the characters and their shots stand: one crowd, or crowds of
// `group` characters side by side, each laid out as that many alone would
// be, with their shots, and far enough apart that no shot of one crowd
// reaches a character of another (so that each character meets as many
// shots and neighbours at every count).
struct Layout {
    int group;    // characters a crowd
    int columns;  // the columns a crowd starts in
    int pitch;    // columns from one crowd's start to the next's
    int groups;
    Layout(int charas, int groupSize)
        : group(groupSize > 0 && groupSize < charas ? groupSize : std::max(charas, 1)),
          columns(CharaColumns(group)),
          pitch(columns + 8),
          groups((charas + group - 1) / group) {}
    int Width() const { return std::max(40, (groups - 1) * pitch + columns + 6); }
    // The cell a character starts in.
    int Column(int chara) const { return 3 + chara / group * pitch + chara % group % columns; }
    int Row(int chara) const { return 1 + chara % group / columns; }
    // Stage dots of a shot (two a character) from the left of the first
    // crowd's span: the span starts three columns left of the crowd and is
    // four columns wider.
    int ShotX(int shot) const {
        const int k = shot % (2 * group);
        return 16 + shot / (2 * group) * pitch * 32 + (k * 37) % ((columns + 4) * 32);
    }
    int ShotY(int shot) const { return 536 + (shot % (2 * group) * 53) % 32; }
};
// Frames before a timed run: the characters fall onto the ground and walk
// into the shots round them, each shot hitting each character it meets once
// (they are all hit within 140 frames); the frames after are alike.
constexpr int kSettleFrames = 150;

inline std::size_t CellOf(const cStageData& stage, int x, int y) {
    return static_cast<std::size_t>((y << stage.m_nPitchShift) + x);
}

inline cEdBlock Block(int type) {
    cEdBlock b;
    b.SetDefaults();
    b.m_nGraphicNo = 3;
    b.m_cBlockType = static_cast<std::int8_t>(type);
    return b;
}

inline cEdChara Chara(int control, int force) {
    cEdChara c;
    c.SetDefaults();
    c.m_nGraphicNo = 1;
    c.m_cControl = static_cast<std::int8_t>(control);
    c.m_cForce = static_cast<std::int8_t>(force);
    c.m_nHP = kHp;
    c.m_nCarriedItem = -1;
    return c;
}

// Walks one way at 1 dot a frame for a second, then back, then again.
inline cEdFlow Walk(int dir) {
    cEdFlow flow;
    flow.m_cTrigger = kTrigAlways;
    for (int d : {dir, 5 - dir}) {
        cEdCmd cmd;
        cmd.m_cCmdKind = 2;
        cmd.m_nTime = 10;
        cmd.SizeParams();
        cmd.NewMove();
        cmd.m_pMove->m_cDir = static_cast<std::int8_t>(d);
        cmd.m_pMove->m_nSpeed = 10;
        flow.m_vCmd.push_back(cmd);
    }
    return flow;
}

inline void MakeHeavyStage(cStageData& stage, int charas, const Layout& layout) {
    const int width = layout.Width();
    stage.SetDefaults();
    stage.SetSize(width, kHeight, 0, 0);
    stage.ResetBlocks(stage.CellCount());
    stage.ResetCharas(stage.CellCount());
    stage.ResetItems(stage.CellCount());
    stage.m_nCollisionLevel = 4;
    // Attacks reach the characters off the screen too.
    stage.m_bNoDamageOffScreen = 0;
    // The shots stay for good: no out-of-range rule for them.
    stage.m_Vanish[cStageData::kVanishEnemyShot].m_bOn = {};
    stage.m_Vanish[cStageData::kVanishPlayerShot].m_bOn = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x) stage.m_vBlock.Set(CellOf(stage, x, y), Block(y >= kHeight - 2 ? 1 : 0));
    stage.m_vChara.Set(CellOf(stage, 2, kHeight - 3), Chara(0, 0));
    for (int i = 0; i < charas; ++i) {
        cEdChara e = Chara(1, 2);
        e.m_cActionRange = 3;  // runs wherever it is
        e.m_vFlow = {Walk(i % 2 ? 2 : 3)};
        stage.m_vChara.Set(CellOf(stage, layout.Column(i), layout.Row(i)), e);
    }
}

// A 16-bit pattern pixel (5, 6 and 5 bits of red, green and blue, each
// channel at least 1) in the surfaces' own layout, opaque as a loaded
// picture's pixels are: with the alpha bit where the layout has one.
inline std::uint16_t Pixel16(std::uint32_t v) {
    const CHANNELDATA& c = SurfaceChannels;
    const std::uint32_t r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    return static_cast<std::uint16_t>(r * static_cast<std::uint32_t>(c.nRMax) / 31 << c.nRShift |
                                      g * static_cast<std::uint32_t>(c.nGMax) / 63 << c.nGShift |
                                      b * static_cast<std::uint32_t>(c.nBMax) / 31 << c.nBShift |
                                      static_cast<std::uint32_t>(c.nAMax & 1) << c.nAShift);
}

// A sheet of the given size with a pattern that differs from cell to cell.
inline void Sheet(int number, int w, int h) {
    DDSURFACEDATA& sd = UserSurfaces[number];
    DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0);
    cSurfaceLock lock;
    if (!lock.Lock(&sd)) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<std::uint32_t>((x * 37 + y * 11 + number * 101) << 4 | 1);
            if (lock.Bpp() == 16) lock.Bits16()[y * lock.Pitch() + x] = Pixel16((v | 0x0841) & 0xFFFF);
            else lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | v;
        }
}

// The pictures stage play draws from, at the sizes the game loads them.
inline void MakeSheets() {
    Sheet(2, 480, 480);                                 // blocks
    for (int n = 4; n < 20; ++n) Sheet(n, 512, 480);    // characters, both facings
    for (int n : {20, 21}) Sheet(n, 128, 480);          // shots, both facings
    Sheet(40, 480, 480);                                // items
    Sheet(43, 480, 480);                                // marks
    Sheet(47, 640, 20);
    Sheet(50, 128, 192);                                // gauges
    Sheet(52, 320, 192);
    for (int n = 56; n < 64; ++n) Sheet(n, 200, 150);  // backgrounds
    for (int n : {68, 69}) DDCreateSurface(&UserSurfaces[n], 640, 480, 1, 0, 0, nullptr, 0);
    DDCreateSurface(&UserSurfaces[70], 1024, 1024, 1, 0, 0, nullptr, 0);
    DDCreateSurface(&UserSurfaces[71], 1024, 1024, 1, 1, 1, nullptr, 0);
}

inline void ReleaseSheets() {
    for (DDSURFACEDATA& sd : UserSurfaces) DDReleaseSurface(&sd);
}

// Blits that reached a target, by the picture they came from.
class SheetTally : public engine::BlitTally {
public:
    void Count(const DDSURFACEDATA* src) override {
        const auto at = reinterpret_cast<std::uintptr_t>(src), first = reinterpret_cast<std::uintptr_t>(UserSurfaces);
        if (at < first) return;
        const std::uintptr_t k = (at - first) / sizeof(DDSURFACEDATA);
        if (k < static_cast<std::uintptr_t>(kPictureCount)) ++m_Counts[k];
    }
    long long Of(int first, int last) const {
        long long n = 0;
        for (int k = first; k <= last; ++k) n += m_Counts[static_cast<std::size_t>(k)];
        return n;
    }
    void Clear() { m_Counts.fill(0); }

private:
    std::array<long long, kPictureCount> m_Counts{};
};

// The heavy stage set up and in play under a started renderer.
struct HeavyFrame {
    std::unique_ptr<cStageScene> scene;

    const int charas, shots;

    // Two shots a character; useD3D -1 starts no renderer; groupSize 0 puts
    // all the characters in one crowd, else in crowds of that many.
    HeavyFrame(int useD3D, int depth, int effectKind, int charaCount = 500, int groupSize = 0)
        : charas(charaCount), shots(2 * charaCount) {
        const Layout layout(charas, groupSize);
        if (useD3D >= 0) {
            StartRenderer(useD3D, depth);
            MakeSheets();
        }
        InitCommandExecutors();
        InputVec.assign(1, cInput());
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 2;
        MakeHeavyStage(CurrentStage, charas, layout);
        CurrentStage.m_bDepth = 1;
        LoadedStage = CurrentStage;
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        UpdateDrawTargets();
        const int originX = 32 * scene->m_ScrollX.m_nBlockOrigin, originY = 32 * scene->m_ScrollY.m_nBlockOrigin;
        cEdShot record;
        record.m_cForce = 1;
        record.m_nPower = 1;
        record.m_cPassChara = 1;
        record.m_cPassBlock = 1;
        for (int i = 0; i < shots; ++i) {
            record.m_nGraphic = static_cast<std::int16_t>(i % 30);
            ShotSpawnParams spawn;
            // Still, among the characters walking on the ground (stage dots
            // 544 to 575, after the margins), so that they keep walking into
            // them at every size.
            spawn.nX = originX + layout.ShotX(i);
            spawn.nY = originY + layout.ShotY(i);
            spawn.dVelX = 0.0;
            cShot shot;
            shot.Setup(++scene->m_Shots.m_nNextKey, nullptr, kShotObjectKind, record, spawn);
            AddShot(scene->m_Shots, shot);
        }
        if (effectKind) {
            Database.m_vScrEffect.assign(2, cEdScrEffect());
            Database.m_vScrEffect[1].m_nKind = effectKind;
            // Widths 0 to 40, 4 waves in strips of 8.
            const std::int32_t wave[5] = {100, 0, 40, 4, 8};
            for (int k = 0; k < 5; ++k) Database.m_vScrEffect[1].m_nParam[k] = wave[k];
            // The prepared tables the game builds after loading its database:
            // a looping effect starts its next pass from them.
            Database.FillReverseEffectTables();
            PrepareScrEffectStates(ScrEffectTableA, ScrEffectTableB);
            scene->m_ScrEffect.Start(1, 0, 1);
        }
        scene->m_nState = cStageScene::kStatePlay;
    }
    ~HeavyFrame() {
        scene.reset();
        ReleaseSheets();
        Database.m_vScrEffect.clear();
        Database.m_vScrEffectRev.clear();
        ScrEffectTableA.clear();
        ScrEffectTableB.clear();
        engine::ResetRendererForTest();
    }

    bool Playing() const { return scene->m_nState == cStageScene::kStatePlay; }
    void Frame() { scene->StatePlay(); }
    // The same frame as StatePlay plays it, its step and its drawing timed
    // apart on the wall clock and added to the two sums; false when the step
    // ended the frame undrawn.
    bool SplitFrame(double& stepSeconds, double& drawSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const bool drawn = scene->PlayStep();
        const auto stepped = Clock::now();
        if (drawn) scene->Draw(1, 0, 1, 1);
        const auto end = Clock::now();
        stepSeconds += std::chrono::duration<double>(stepped - start).count();
        drawSeconds += std::chrono::duration<double>(end - stepped).count();
        return drawn;
    }
    int Alive() const {
        int n = 0;
        for (const cChara& c : scene->m_lCharas) n += c.m_bDying ? 0 : 1;
        return n;
    }
    int Hit() const {
        int n = 0;
        for (const cChara& c : scene->m_lCharas) n += c.m_nHp < kHp ? 1 : 0;
        return n;
    }
    // The hits of all shots (each shot hits a character once), a character:
    // how much attack work each character brings.
    double HitsPerChara() const {
        std::size_t n = 0;
        for (const cShot& s : scene->m_Shots.m_lShots) n += s.m_lHitObjects.size();
        return charas ? static_cast<double>(n) / charas : 0.0;
    }
};

}  // namespace heavy_stage
