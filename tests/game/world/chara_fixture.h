// A stage for character tests with a player and a character list, and a
// database whose animations the tests write; both are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <vector>

#include "engine/core/log.h"
#include "game/records/anime_records.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/flow.h"
#include "game/records/graphic_records.h"
#include "game/records/system_sub_records.h"
#include "game/state/game_objects.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace chara_test {

class Stage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    cCharaBase* Player() const override { return player; }
    void ForEachChara(const std::function<void(cCharaBase&)>& visit) override {
        if (player) visit(*player);
        for (cCharaBase* c : charas) visit(*c);
    }
    cCharaBase* player = nullptr;
    std::vector<cCharaBase*> charas;
};

// An animation of patterns {cell, tenths}; the pattern at `flagged` runs the
// command (-1: none).
inline cEdAnime Anime(std::vector<std::pair<int, int>> patterns, int flagged = -1) {
    cEdAnime a;
    a.m_vPattern.clear();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        cEdAnimePattern p;
        p.m_nCell = patterns[i].first;
        p.m_nTime = patterns[i].second;
        p.m_nExecCmd = static_cast<int>(i) == flagged ? 1 : 0;
        a.m_vPattern.push_back(p);
    }
    return a;
}

inline cEdCmd Cmd(int kind, int tenths, int anime = 0, int parallel = 0) {
    cEdCmd c;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_nTime = static_cast<std::int16_t>(tenths);
    c.m_nAnime = static_cast<std::int16_t>(anime);
    c.m_cParallel = static_cast<std::int8_t>(parallel);
    return c;
}

inline cEdFlow Flow(std::vector<cEdCmd> cmds, int id = 0) {
    cEdFlow f;
    f.m_vCmd = std::move(cmds);
    f.m_cFlowId = static_cast<std::int8_t>(id);
    return f;
}

// Puts back what the character tests change of the database, the system
// data and the installed stage.
class SavedWorld {
public:
    SavedWorld()
        : animes(Database.m_vAnime), sets(Database.m_vAnimeSet), bitmaps(Database.m_vCharaExcBmp),
          frames(AnimeFrameTable), statusItems(SystemData.m_vStatusItems), compat(SystemData.m_bCompat903),
          stage(WorldStage()) {}
    ~SavedWorld() {
        SetWorldStage(stage);
        Database.m_vAnime = animes;
        Database.m_vAnimeSet = sets;
        Database.m_vCharaExcBmp = bitmaps;
        AnimeFrameTable = frames;
        SystemData.m_vStatusItems = statusItems;
        SystemData.m_bCompat903 = compat;
    }

private:
    std::vector<cEdAnime> animes;
    std::vector<cEdAnimeSet> sets;
    std::vector<cEdCharaExcBmp> bitmaps;
    AnimeSequenceTable frames;
    std::vector<cSysStatusItem> statusItems;
    std::int32_t compat;
    cWorldStage* stage;
};

// Makes the database's animations and their prebuilt sequences.
inline void SetAnimes(std::vector<cEdAnime> animes) {
    Database.m_vAnime = std::move(animes);
    Database.BuildAnimeSequences(AnimeFrameTable);
}

class CharaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        SetWorldStage(&stage);
    }
    void TearDown() override {
        EXPECT_EQ(StopFlag.load(), 0);
        StopFlag = 0;
    }

    SavedWorld saved;
    Stage stage;
};

}  // namespace chara_test
