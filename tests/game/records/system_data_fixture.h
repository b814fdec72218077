// Hand-made system data files of any data version, built from the file
// layout independently of the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/records/system_data.h"
#include "game/records/system_texts.h"
#include "support/temp_dir.h"

namespace sysdata_fixture {

using Member = std::int32_t cSystemData::*;

// One registered field in file order: stored by versions from..until.
struct FieldRow {
    // Member pointer read and written through Get and Set; a null value sends both to the colour
    // array or, for the dropped field, to nothing.
    Member member;  // null for the colour bytes and the dropped field
    int rgb;        // 0..2 for the colour bytes, else -1
    // First data version that stores the field, inclusive; kAll lets every version from 0 qualify.
    std::uint32_t from;
    // Last data version that stores the field, inclusive; kOpen covers every higher version, so
    // only the dropped field has a real upper bound (259).
    std::uint32_t until;
    std::int32_t def;  // value in a new project
};

// As a lower bound, 0 passes the unsigned check version >= from for every version.
constexpr std::uint32_t kAll = 0;
// As an upper bound, the largest uint32 passes version <= until for every version.
constexpr std::uint32_t kOpen = 0xFFFFFFFFu;

// The row order is the order in which SystemFile writes the fields, and row indices are what
// fieldValue receives; for example, rows 29..31 are the three colour bytes, so row 30 is the
// middle one.
inline const std::vector<FieldRow>& Fields() {
    using S = cSystemData;
    // A function-local static, built once on first call, so every caller sees the same rows at the
    // same indices.
    static const std::vector<FieldRow> rows = {
        {&S::m_b1UpAtClear, -1, 185, kOpen, 0},
        {&S::m_nScorePer1Up, -1, kAll, kOpen, 100},
        {&S::m_bSpacePause, -1, 838, kOpen, 0},
        {&S::m_bHidePlacedInPause, -1, kAll, kOpen, 1},
        {&S::m_bSymbolImages, -1, kAll, kOpen, 0},
        {&S::m_nFont, -1, 205, kOpen, 60},
        {&S::m_bEvenSpacing, -1, 170, kOpen, 0},
        {&S::m_bTestFlowsAlways, -1, 113, kOpen, 0},
        {&S::m_nDrawType, -1, 855, kOpen, 0},
        {&S::m_bReplayKeys, -1, 184, kOpen, 1},
        {&S::m_bTitlePicture, -1, 157, kOpen, 1},
        {&S::m_bNewGameChoosesFile, -1, 821, kOpen, 1},
        {&S::m_bStoryShareLives, -1, kAll, kOpen, 1},
        {&S::m_bStoryMapOnDeath, -1, 191, kOpen, 1},
        {&S::m_bStoryMapShowsLives, -1, 191, kOpen, 1},
        {&S::m_bAutoSaveEachStage, -1, 915, kOpen, 0},
        {&S::m_nChallengeWorlds, -1, kAll, kOpen, 40},
        {&S::m_bChallengeAllWorlds, -1, kAll, kOpen, 1},
        {&S::m_bStoryHighScore, -1, 167, kOpen, 1},
        {&S::m_bStoryTotalScore, -1, 167, kOpen, 1},
        {&S::m_bStoryRestoreVarsOnMap, -1, 188, kOpen, 1},
        {&S::m_bStoryRetryCleared, -1, 224, kOpen, 1},
        {&S::m_bChallengeHighScore, -1, 167, kOpen, 1},
        {&S::m_bChallengeTotalScore, -1, 167, kOpen, 1},
        {&S::m_bChallengeRestoreVars, -1, 188, kOpen, 1},
        {&S::m_bChallengeRetryCleared, -1, 224, kOpen, 1},
        {&S::m_bFreeRestoreVars, -1, 188, kOpen, 1},
        {&S::m_bTestRestoreVars, -1, 192, kOpen, 0},
        {&S::m_nBmpColors, -1, 187, kOpen, 0},
        {nullptr, 0, 187, kOpen, 0},
        {nullptr, 1, 187, kOpen, 0},
        {nullptr, 2, 187, kOpen, 0},
        {&S::m_bCompat212, -1, 214, kOpen, 0},
        {nullptr, -1, 221, 259, 0},
        {&S::m_bCompat260, -1, 261, kOpen, 0},
        {&S::m_bDeathEffectByCommand, -1, 272, kOpen, 0},
        {&S::m_bInvincibleEffect, -1, 287, kOpen, 0},
        {&S::m_nInvincibleSpeed, -1, 515, kOpen, 16},
        {&S::m_bColorAnim8Bit, -1, 289, kOpen, 0},
        {&S::m_bStoryMapFromPause, -1, 757, kOpen, 1},
        {&S::m_bCompat523, -1, 525, kOpen, 0},
        {&S::m_bCompat554, -1, 555, kOpen, 0},
        {&S::m_bCompat616, -1, 637, kOpen, 0},
        {&S::m_bCompat668, -1, 669, kOpen, 0},
        {&S::m_bCompat676, -1, 677, kOpen, 0},
        {&S::m_bCompat694, -1, 695, kOpen, 0},
        {&S::m_bSwitch696, -1, 696, kOpen, 0},
        {&S::m_bCompat696, -1, 697, kOpen, 0},
        {&S::m_bCompat720, -1, 721, kOpen, 0},
        {&S::m_bCompat722, -1, 728, kOpen, 0},
        {&S::m_bCompat732, -1, 733, kOpen, 0},
        {&S::m_bCompat734, -1, 744, kOpen, 0},
        {&S::m_bCompat747, -1, 749, kOpen, 0},
        {&S::m_bCompat751, -1, 752, kOpen, 0},
        {&S::m_bCompat759a, -1, 763, kOpen, 0},
        {&S::m_bCompat759b, -1, 763, kOpen, 0},
        {&S::m_bCompat759c, -1, 768, kOpen, 0},
        {&S::m_bCompat772, -1, 773, kOpen, 0},
        {&S::m_bCompat780, -1, 781, kOpen, 0},
        {&S::m_bCompat781, -1, 782, kOpen, 0},
        {&S::m_bCompat782, -1, 783, kOpen, 0},
        {&S::m_bCompat792, -1, 793, kOpen, 0},
        {&S::m_bCompat804, -1, 805, kOpen, 0},
        {&S::m_bCompat807, -1, 808, kOpen, 0},
        {&S::m_bCompat816, -1, 818, kOpen, 0},
        {&S::m_bCompat817, -1, 818, kOpen, 0},
        {&S::m_bCompat818, -1, 819, kOpen, 0},
        {&S::m_bCompat821, -1, 822, kOpen, 0},
        {&S::m_bCompat825, -1, 827, kOpen, 0},
        {&S::m_bCompat829, -1, 831, kOpen, 0},
        {&S::m_bCompat817To832, -1, 833, kOpen, 0},
        {&S::m_bCompat836, -1, 837, kOpen, 0},
        {&S::m_bCompat837, -1, 839, kOpen, 0},
        {&S::m_bCompat840, -1, 841, kOpen, 0},
        {&S::m_bCompat844a, -1, 845, kOpen, 0},
        {&S::m_bCompat844b, -1, 845, kOpen, 0},
        {&S::m_bCompat844c, -1, 845, kOpen, 0},
        {&S::m_bCompat656To844, -1, 845, kOpen, 0},
        {&S::m_bCompat860, -1, 861, kOpen, 0},
        {&S::m_bCompat873, -1, 875, kOpen, 0},
        {&S::m_bCompat822To890, -1, 894, kOpen, 0},
        {&S::m_bCompat890a, -1, 895, kOpen, 0},
        {&S::m_bCompat890b, -1, 896, kOpen, 0},
        {&S::m_bCompat896, -1, 897, kOpen, 0},
        {&S::m_bCompat903, -1, 904, kOpen, 0},
        {&S::m_bCompat911, -1, 912, kOpen, 0},
        {&S::m_bCompat912, -1, 913, kOpen, 0},
        {&S::m_nD3DAutoBpp, -1, 670, kOpen, 0},
        {&S::m_nDDAutoBpp, -1, 670, kOpen, 2},
        {&S::m_bFreeStageToTitle, -1, 880, kOpen, 0},
    };
    // A reference to the static is returned, so callers can index it repeatedly without copying.
    return rows;
}

// Both bounds are inclusive. Version 186 stores none of rows 28..31, while 187 stores all four;
// the dropped row is stored by 221 through 259 and by neither 220 nor 260.
inline bool Stored(const FieldRow& row, std::uint32_t version) { return version >= row.from && version <= row.until; }

// The value of a field row in a record (colour bytes as numbers).
inline std::int32_t Get(const cSystemData& d, const FieldRow& row) {
    // A field row reads through its member pointer; a colour row reads the byte at its rgb index
    // as a number.
    return row.member ? d.*row.member : d.m_rgbTransparent[row.rgb];
}
// Writes a row's value in the record, the inverse of Get for tests that prefill or edit fields.
inline void Set(cSystemData& d, const FieldRow& row, std::int32_t value) {
    // Colour values are cast to uint8, keeping the low 8 bits (1030 becomes 6); a row with neither
    // a member nor a colour index is left untouched.
    if (row.member)
        d.*row.member = value;
    else if (row.rgb >= 0)
        d.m_rgbTransparent[row.rgb] = static_cast<std::uint8_t>(value);
}

// One status entry, with members in the order PutStatus writes them; ListsOf copies the record's
// entries into this shape.
struct StatusItem {
    std::int32_t show, symbol, digits, showNumber, warnLevel, warnUnit;
    std::string label;
    // Defaulted equality lets whole vectors of entries be compared in EXPECT_EQ.
    bool operator==(const StatusItem&) const = default;
};
struct Mode {
    // Written between a leading 1 and a 0 in each mode entry by SystemFile.
    std::int32_t ranking;
    // One byte per ranking item, written with its own count by PutFlags.
    std::vector<std::uint8_t> items;
    bool operator==(const Mode&) const = default;
};
// A menu entry as SystemFile writes it: a 1, enabled, a 1, then the text.
struct MenuItem {
    std::int32_t enabled;
    std::string text;
    bool operator==(const MenuItem&) const = default;
};
// An options entry; SystemFile writes kind and def as numbers, then key and text as strings.
struct Option {
    std::int32_t kind;
    std::string key;
    std::int32_t def;
    std::string text;
    bool operator==(const Option&) const = default;
};

// Every list a file can hold, in the fixture's own terms; members are compared one by one, as
// Lists has no equality operator.
struct Lists {
    std::vector<std::uint8_t> stock, stockReset;
    std::vector<StatusItem> status;
    std::vector<std::int32_t> lives, infiniteLives;
    std::vector<Mode> modes;
    std::vector<std::string> terms, sounds;
    std::vector<std::int32_t> bgm;
    std::vector<std::uint8_t> bgmLoop;
    std::vector<MenuItem> titleMenu, worldMapMenu, optionMenu;
    std::vector<std::string> rankingKinds;
    // When optionsCount is empty, its real size is written as the count.
    std::vector<Option> options;
    // Stored instead of the real counts, to damage a file.
    std::optional<std::int32_t> termsCount, optionsCount;
};

// Passes each literal through SystemText, keeping its order.
inline std::vector<std::string> Sjis(std::initializer_list<const char*> texts) {
    std::vector<std::string> out;
    for (const char* t : texts) out.push_back(SystemText(t));
    return out;
}

// Builds menu entries from texts, with every entry enabled.
inline std::vector<MenuItem> Menu(std::initializer_list<const char*> texts) {
    std::vector<MenuItem> out;
    for (const char* t : texts) out.push_back({1, SystemText(t)});
    return out;
}

// The lists of a new project.
inline Lists DefaultLists() {
    // The four lists trimmed by ListsOfVersion start from these entries, so the indices in the
    // Newer* sets refer to positions here.
    Lists l;
    // 25 stock flags, of which nine (0, 1, 13, 14, 16, 17, 19, 20, 21) are set.
    l.stock.assign(25, 0);
    for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) l.stock[static_cast<std::size_t>(i)] = 1;
    l.stockReset.assign(25, 0);
    l.stockReset[11] = l.stockReset[12] = 1;
    // Five status entries; only the digit counts and labels differ, and the warning values stay 0.
    l.status = {{1, 1, 4, 0, 0, 0, SystemText("スコア")},
                {1, 1, 3, 0, 0, 0, SystemText("スコア")},
                {1, 1, 0, 0, 0, 0, "HP"},
                {1, 1, 0, 0, 0, 0, "SP"},
                {1, 1, 2, 0, 0, 0, SystemText("人")}};
    l.lives = {5, 5, 5, 99};
    l.infiniteLives = {1, 1, 1, 1};
    // Four modes; the last one has ranking and all five items off.
    l.modes = {{1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {0, {0, 0, 0, 0, 0}}};
    // 29 terms, the size a migrated record is expected to have.
    l.terms = Sjis({"ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間", "クリア時間",
                    "残りHP", "残りSP", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる",
                    "オートセーブＯＮ", "オートセーブＯＦＦ", "保存先が不明です！一度は「セーブ」して下さい！",
                    "タイトルへ戻る", "やっぱりやめる", "しゅうりょう", "つづける", "リトライ", "マップへ戻る",
                    "リトライ", "マップへ戻る", "Vキーでジャンルの切り替え", "スペースキーでタイトルへ戻る",
                    "スペースキーで終了", "F3キーでランキングへ登録"});
    // 17 sound names, all empty strings.
    l.sounds.assign(17, "");
    l.bgm = {0, 0, 0, 0};
    l.bgmLoop = {1, 1, 1, 1};
    l.titleMenu = Menu({"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"});
    l.worldMapMenu = Menu({"セーブ", "オートセーブ", "もどる", "タイトルへ"});
    l.optionMenu = Menu({"カラー", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"});
    l.rankingKinds = Sjis({"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）",
                           "自動登録（登録名固定）"});
    // 11 options; only FreeStage has kind 1, and every text is empty.
    l.options = {{0, "Direct3D", 2, ""},      {0, "WindowMode", 0, ""},    {0, "Bpp", 0, ""},
                 {0, "VSync", 2, ""},         {0, "D3D_FontCache", 0, ""}, {0, "DD_FontCache", 1, ""},
                 {0, "DD_VideoStretch", 0, ""}, {0, "ShowFps", 1, ""},     {1, "FreeStage", 0, ""},
                 {0, "English", 0, ""},       {0, "Midi_DirectMusic", 1, ""}};
    return l;
}

// The lists of a record, in the fixture's terms.
inline Lists ListsOf(const cSystemData& d) {
    // The two count overrides stay empty, so a record loaded from default lists can be compared
    // field by field with DefaultLists.
    Lists l;
    l.stock = d.m_bbStock;
    l.stockReset = d.m_bbStockReset;
    for (const auto& s : d.m_vStatusItems)
        l.status.push_back({s.m_bShow, s.m_bSymbol, s.m_nDigits, s.m_bShowNumber, s.m_nWarnLevel, s.m_nWarnUnit, s.m_strLabel});
    l.lives = d.m_vLives;
    l.infiniteLives = d.m_vInfiniteLives;
    for (const auto& m : d.m_vModes) l.modes.push_back({m.m_bRanking, m.m_bbRankItems});
    l.terms = d.m_vTerms;
    l.sounds = d.m_vSysSounds;
    l.bgm = d.m_vSysBgm;
    l.bgmLoop = d.m_bbSysBgmLoop;
    for (const auto& m : d.m_vTitleMenu) l.titleMenu.push_back({m.m_bEnabled, m.m_strText});
    for (const auto& m : d.m_vWorldMapMenu) l.worldMapMenu.push_back({m.m_bEnabled, m.m_strText});
    for (const auto& m : d.m_vOptionMenu) l.optionMenu.push_back({m.m_bEnabled, m.m_strText});
    l.rankingKinds = d.m_vRankingKinds;
    for (const auto& o : d.m_vIniOptions) l.options.push_back({o.m_nKind, o.m_strKey, o.m_nDefault, o.m_strDefault});
    return l;
}

// Drops the entries at the given indices (of the current list).
template <class T>
std::vector<T> Without(const std::vector<T>& list, const std::set<std::size_t>& drop) {
    // The indices are positions in the input, so dropping {9, 15, 18} from 25 stock flags leaves
    // 22, with the rest in order; indices past the end drop nothing.
    std::vector<T> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!drop.count(i)) out.push_back(list[i]);
    return out;
}

// The entries of the terms, stock, world-map menu and options lists that
// versions older than the given one did not have yet (current indices).
inline std::set<std::size_t> NewerTerms(std::uint32_t v) {
    // The conditions accumulate for older versions: below 169 all eight indices 8, 9, 14, 15, 16,
    // 22, 23, 24 go, leaving 21 terms; at 756 or later none go.
    std::set<std::size_t> s;
    if (v < 756) s.insert(22);
    if (v < 193) s.insert({23, 24});
    if (v < 181) s.insert({8, 9});
    if (v < 169) s.insert({14, 15, 16});
    return s;
}
// Below 168 the stock entries 9, 15 and 18 go, leaving 22.
inline std::set<std::size_t> NewerStock(std::uint32_t v) {
    std::set<std::size_t> s;
    if (v < 210) s.insert(9);
    if (v < 201) s.insert(15);
    if (v < 168) s.insert(18);
    return s;
}
inline std::set<std::size_t> NewerWorldMapMenu(std::uint32_t v) {
    // Only files older than 169 lack entry 1 of the world-map menu.
    return v < 169 ? std::set<std::size_t>{1} : std::set<std::size_t>{};
}
inline std::set<std::size_t> NewerOptions(std::uint32_t v) {
    // Below 286 the entries 0, 4, 5, 6, 9 and 10 go, leaving five: WindowMode, Bpp, VSync,
    // ShowFps, FreeStage, with VSync at index 2.
    std::set<std::size_t> s;
    if (v < 842) s.insert(10);
    if (v < 672) s.insert(9);
    if (v < 568) s.insert({4, 5});
    if (v < 567) s.insert(6);
    if (v < 286) s.insert(0);
    return s;
}

// The lists as a file of an older version held them: the current defaults
// without the entries added later. Lists the version does not store are
// left out when the file is written.
inline Lists ListsOfVersion(std::uint32_t v) {
    // Only terms, stock, world-map menu and options are trimmed; every other list keeps its
    // default entries.
    Lists l = DefaultLists();
    l.terms = Without(l.terms, NewerTerms(v));
    l.stock = Without(l.stock, NewerStock(v));
    l.worldMapMenu = Without(l.worldMapMenu, NewerWorldMapMenu(v));
    l.options = Without(l.options, NewerOptions(v));
    return l;
}

// Each status entry begins with its count of numbers, then the numbers, then a 1 and the label.
inline void PutStatus(testing_support::Bytes& b, std::uint32_t v, const StatusItem& s) {
    // The count is 3 before 204, 4 from 204 and 6 from 587, and it matches how many of the
    // following writes run.
    b.I32(v >= 587 ? 6 : v >= 204 ? 4 : 3).I32(s.show).I32(s.symbol).I32(s.digits);
    if (v >= 204) b.I32(s.showNumber);
    if (v >= 587) b.I32(s.warnLevel).I32(s.warnUnit);
    b.I32(1).Str(s.label);
}

// A 32-bit count, then one byte per flag.
inline void PutFlags(testing_support::Bytes& b, const std::vector<std::uint8_t>& flags) {
    b.I32(static_cast<std::int32_t>(flags.size()));
    for (auto f : flags) b.U8(f);
}
// A 32-bit count, then one 32-bit value per number.
inline void PutNumbers(testing_support::Bytes& b, const std::vector<std::int32_t>& numbers) {
    b.I32(static_cast<std::int32_t>(numbers.size()));
    for (auto n : numbers) b.I32(n);
}
// A 32-bit count, then each string through Str.
inline void PutStrings(testing_support::Bytes& b, const std::vector<std::string>& strings) {
    b.I32(static_cast<std::int32_t>(strings.size()));
    for (const auto& s : strings) b.Str(s);
}
inline void PutMenu(testing_support::Bytes& b, const std::vector<MenuItem>& menu) {
    b.I32(static_cast<std::int32_t>(menu.size()));
    // Each entry is four writes: 1, enabled, 1 and the text.
    for (const auto& m : menu) b.I32(1).I32(m.enabled).I32(1).Str(m.text);
}

// A whole file of version v: every field the version stores with the value
// fieldValue(row index), the title, then the lists the version stores.
inline std::vector<unsigned char> SystemFile(std::uint32_t v, const Lists& l,
                                             const std::function<std::int32_t(std::size_t)>& fieldValue,
                                             const std::string& title = "") {
    // Starts with the version and the number of stored fields, followed by the values themselves.
    testing_support::Bytes b;
    b.I32(static_cast<std::int32_t>(v));
    std::int32_t count = 0;
    // The count includes the dropped row and the colour rows when the version stores them; for 921
    // it is every row except the dropped one.
    for (const auto& row : Fields()) count += Stored(row, v) ? 1 : 0;
    b.I32(count);
    // The loop goes by index so that fieldValue receives the row's index in Fields, not its
    // position in the file.
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        const FieldRow& row = Fields()[i];
        if (!Stored(row, v)) continue;
        // Colour rows are written as one byte, keeping the low 8 bits of the value; every other
        // stored row takes 32 bits.
        if (row.rgb >= 0)
            b.U8(static_cast<std::uint8_t>(fieldValue(i)));
        else
            b.I32(fieldValue(i));
    }
    // A 1, then the title, always empty unless a title is given.
    b.I32(1).Str(title);
    PutFlags(b, l.stock);
    // Stock reset flags are written only from version 501; older files have none.
    if (v >= 501) PutFlags(b, l.stockReset);
    b.I32(static_cast<std::int32_t>(l.status.size()));
    for (const auto& s : l.status) PutStatus(b, v, s);
    PutNumbers(b, l.lives);
    if (v >= 191) PutNumbers(b, l.infiniteLives);
    // Modes are written only from version 186; each mode is a 1, its ranking, a 0, then its item
    // flags.
    if (v >= 186) {
        b.I32(static_cast<std::int32_t>(l.modes.size()));
        for (const auto& m : l.modes) {
            b.I32(1).I32(m.ranking).I32(0);
            PutFlags(b, m.items);
        }
    }
    // An override count is written in place of the real one, but every term still follows, so the
    // count and the entries can disagree.
    if (l.termsCount) {
        b.I32(*l.termsCount);
        for (const auto& s : l.terms) b.Str(s);
    } else {
        PutStrings(b, l.terms);
    }
    PutStrings(b, l.sounds);
    PutNumbers(b, l.bgm);
    // BGM loop flags are written only from version 202.
    if (v >= 202) PutFlags(b, l.bgmLoop);
    PutMenu(b, l.titleMenu);
    PutMenu(b, l.worldMapMenu);
    PutMenu(b, l.optionMenu);
    // Ranking kinds are written only from version 674.
    if (v >= 674) PutStrings(b, l.rankingKinds);
    // An override count is written in place of the real one here too, while every option entry is
    // still written.
    b.I32(l.optionsCount.value_or(static_cast<std::int32_t>(l.options.size())));
    // Each option is a 2, kind, default, a 2, then the key and text strings.
    for (const auto& o : l.options) b.I32(2).I32(o.kind).I32(o.def).I32(2).Str(o.key).Str(o.text);
    return b.data;
}

}  // namespace sysdata_fixture
