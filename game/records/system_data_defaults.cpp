// The system data of a new project.
#include <initializer_list>

#include "engine/core/checked_access.h"
#include "game/records/list_slots.h"
#include "game/records/system_data.h"
#include "game/records/system_texts.h"

namespace {

// Brings the menu to one entry per text with ResizeList, then fills the entries in the order the
// texts are given; each entry is enabled and gets its text converted by SystemText.
void SetMenu(std::vector<cEdMenuItem>& menu, std::initializer_list<const char*> texts) {
    ResizeList(menu, texts.size());
    long long i = 0;
    for (const char* text : texts) {
        cEdMenuItem& item = VectorAt(menu, i++);
        item.m_bEnabled = 1;
        item.m_strText = SystemText(text);
    }
}

// Does for a plain string list what SetMenu does for a menu: one converted text per slot, in the
// given order.
void SetStrings(std::vector<std::string>& list, std::initializer_list<const char*> texts) {
    ResizeList(list, texts.size());
    long long i = 0;
    for (const char* text : texts) VectorAt(list, i++) = SystemText(text);
}

// One row of the status table in SetDefaults, copied field by field into the cSysStatusItem at the
// same index.
struct StatusDefault {
    std::int32_t show, symbol, digits;
    const char* label;
};

}  // namespace

// Reset runs first so that every field not named below takes its reset value, and nothing from the
// project held before stays; the steps after it only set values and fill lists.
void cSystemData::SetDefaults() {
    Reset();
    m_nScorePer1Up = 100;
    m_bHidePlacedInPause = 1;
    m_nFont = 60;
    m_bReplayKeys = 1;
    m_bTitlePicture = 1;
    m_bNewGameChoosesFile = 1;
    m_bStoryRestoreVarsOnMap = 1;
    m_bChallengeRestoreVars = 1;
    m_bFreeRestoreVars = 1;
    m_bStoryRetryCleared = 1;
    m_bStoryMapFromPause = 1;
    m_bChallengeRetryCleared = 1;
    m_nInvincibleSpeed = 16;
    m_bStoryShareLives = 1;
    m_bStoryMapOnDeath = 1;
    m_bStoryMapShowsLives = 1;
    m_nChallengeWorlds = 40;
    m_bChallengeAllWorlds = 1;
    m_bStoryHighScore = 1;
    m_bStoryTotalScore = 1;
    m_bChallengeHighScore = 1;
    m_bChallengeTotalScore = 1;
    m_nDDAutoBpp = 2;

    // Stock: graphic, animation set, maximum HP and SP, body-attack power and
    // impact, impact resistance, inertia and actions are carried; HP and SP
    // left return to the stage's values after a death.
    ResizeList(m_bbStock, kStockEntries);
    // Every entry is cleared first, so only the nine indexes listed next end up 1, whatever the
    // list held before.
    FillFlags(m_bbStock, 0);
    for (long long i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) VectorAt(m_bbStock, i) = 1;
    ResizeList(m_bbStockReset, kStockEntries);
    FillFlags(m_bbStockReset, 0);
    // Only entries 11 and 12 are set in the reset list; all the others stay 0.
    VectorAt(m_bbStockReset, 11) = 1;
    VectorAt(m_bbStockReset, 12) = 1;

    // World score, score, HP, SP, lives.
    const StatusDefault status[kStatusItems] = {
        {1, 1, 4, "スコア"}, {1, 1, 3, "スコア"}, {1, 1, 0, "HP"}, {1, 1, 0, "SP"}, {1, 1, 2, "人"}};
    // Row i of the status table fills item i, and the table is declared with kStatusItems rows, so
    // the loop bound and the table size agree.
    ResizeList(m_vStatusItems, kStatusItems);
    for (std::size_t i = 0; i < kStatusItems; ++i) {
        cSysStatusItem& item = VectorAt(m_vStatusItems, static_cast<long long>(i));
        item.m_bShow = status[i].show;
        item.m_bSymbol = status[i].symbol;
        item.m_nDigits = status[i].digits;
        item.m_strLabel = SystemText(status[i].label);
    }

    // Every mode but replay ranks all five items.
    ResizeList(m_vModes, kPlayModes);
    for (std::size_t mode = 0; mode < kPlayModes; ++mode) {
        cSysModeFlags& flags = VectorAt(m_vModes, static_cast<long long>(mode));
        // The replay mode gets 0 and every other mode gets 1, both for m_bRanking and for each of
        // its kRankItems flags.
        std::uint8_t on = mode == kModeReplay ? 0 : 1;
        flags.m_bRanking = on;
        ResizeList(flags.m_bbRankItems, cSysModeFlags::kRankItems);
        FillFlags(flags.m_bbRankItems, on);
    }

    SetMenu(m_vTitleMenu, {"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"});
    SetMenu(m_vWorldMapMenu, {"セーブ", "オートセーブ", "もどる", "タイトルへ"});
    SetMenu(m_vOptionMenu, {"カラー", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"});
    SetStrings(m_vRankingKinds, {"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）",
                                 "自動登録（登録名固定）"});

    // m_vInfiniteLives is indexed by the play-mode constants, as Migrate does; here all four modes
    // start with it on.
    m_vLives = {5, 5, 5, 99};
    m_vInfiniteLives = {1, 1, 1, 1};

    // The order matters: Migrate rebuilds this same list by inserting at fixed positions. For
    // example, the three auto-save texts sit at 14, 15 and 16, where Migrate's insertions at 12
    // end up once 残りHP and 残りSP are inserted at 8 and 9.
    SetStrings(m_vTerms, {"ワールド",
                          "ステージ",
                          "スコア",
                          "ハイスコア",
                          "トータルスコア",
                          "スコア",
                          "残り時間",
                          "クリア時間",
                          "残りHP",
                          "残りSP",
                          "ステージに挑む",
                          "やっぱりやめる",
                          "セーブする",
                          "やっぱりやめる",
                          "オートセーブＯＮ",
                          "オートセーブＯＦＦ",
                          "保存先が不明です！一度は「セーブ」して下さい！",
                          "タイトルへ戻る",
                          "やっぱりやめる",
                          "しゅうりょう",
                          "つづける",
                          "リトライ",
                          "マップへ戻る",
                          "リトライ",
                          "マップへ戻る",
                          "Vキーでジャンルの切り替え",
                          "スペースキーでタイトルへ戻る",
                          "スペースキーで終了",
                          "F3キーでランキングへ登録"});

    // Sounds start as empty names and each BGM as number 0 with looping on; Migrate also fills the
    // loop flags with 1 for files before 202.
    m_vSysSounds.assign(kSysSounds, std::string());
    m_vSysBgm.assign(kSysBgm, 0);
    m_bbSysBgmLoop.assign(kSysBgm, 1);

    // The loop reads numbers[i] for each i below kIniOptions, so the table needs one row per
    // option. Its positions are also the ones Migrate inserts at (Direct3D 0, VSync 3, the font
    // caches 4 and 5, DD_VideoStretch 6, English 9, Midi_DirectMusic 10).
    ResizeList(m_vIniOptions, kIniOptions);
    const struct {
        const char* key;
        std::int32_t value;
    } numbers[] = {{"Direct3D", 2},      {"WindowMode", 0},      {"Bpp", 0},     {"VSync", 2},
                   {"D3D_FontCache", 0}, {"DD_FontCache", 1},    {"DD_VideoStretch", 0},
                   {"ShowFps", 1},       {nullptr, 0},           {"English", 0}, {"Midi_DirectMusic", 1}};
    for (std::size_t i = 0; i < kIniOptions; ++i) {
        cSysOption& option = VectorAt(m_vIniOptions, static_cast<long long>(i));
        // A row with a null key is the one text option: index 8 becomes "FreeStage" with an empty
        // text default.
        if (numbers[i].key)
            option.SetInt(numbers[i].key, numbers[i].value);
        else
            option.SetString("FreeStage", "");
    }
}
