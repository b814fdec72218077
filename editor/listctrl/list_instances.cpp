/*
 * Defines the table of the editor's 28 list instances and the row-text callbacks for each element
 * type. Each instance carries a ListCommandSetup built at compile time: ModeGroup derives the
 * table and menu from the mode alone, while Explicit fixes the table, the menu and the cut, copy,
 * paste and delete ids. SetupInstanceCommands dispatches on that kind to the list's own setup
 * calls. Each ListRowText specialisation returns a real callback only for the instance numbers
 * that hold its type, and an empty one otherwise. Condition and command rows defer to describers
 * that other parts of the editor install at run time.
 */
#include "editor/listctrl/list_instances.h"

#include <algorithm>
#include <initializer_list>

#include "editor/model/flow_text.h"
#include "platform/sys/text.h"

namespace {

using Cmd = ListCommandSetup;

// Group is always 1 here, so the mode picks the resources: mode 0 gives table 105 and menu 112,
// and mode 1 gives table 108 and menu 115, the same group-1 pairs that list_commands builds.
constexpr Cmd ModeGroup(int mode) {
    Cmd c;
    c.kind = Cmd::kModeGroup;
    c.mode = mode;
    c.group = 1;
    c.accelTable = mode == 0 ? 105 : 108;
    c.menu = mode == 0 ? 112 : 115;
    return c;
}

constexpr Cmd Explicit(int table, WORD cut, WORD copy, WORD paste, WORD del, int menu, WORD mcut, WORD mcopy,
                       WORD mpaste, WORD mdel) {
    Cmd c;
    c.kind = Cmd::kExplicit;
    c.accelTable = table;
    c.menu = menu;
    c.accelIds = {cut, copy, paste, 0, 0, 0, del};
    c.menuIds = {mcut, mcopy, mpaste, 0, 0, 0, mdel};
    return c;
}

// kNoCmd keeps kind kNone, which SetupInstanceCommands skips while still returning 1.
constexpr Cmd kNoCmd{};
constexpr Cmd kMode0 = ModeGroup(0);
constexpr Cmd kMode1 = ModeGroup(1);
// These reuse registered tables and menus of mode 1: 108 and 115 are group 1, 110 and 116 group 2,
// 109 and 117 group 3, and 112 and 177 group 4.
constexpr Cmd kCond = Explicit(108, 40009, 40001, 40007, 40032, 115, 40038, 40039, 40040, 40043);
constexpr Cmd kFlowCond = Explicit(110, 40019, 40012, 40017, 40035, 116, 40103, 40104, 40105, 40107);
constexpr Cmd kKeyCond = Explicit(109, 40029, 40022, 40027, 40037, 117, 40108, 40109, 40110, 40112);
constexpr Cmd kFlowCmd = Explicit(112, 40098, 40091, 40096, 40102, 177, 40115, 40116, 40117, 40120);

// The cp932 form of a UTF-8 literal, made once.
const char* J(const char* utf8) {
    // Keyed by pointer identity, not by contents, so equal literals at different addresses are
    // each converted and stored; a later call with the same pointer reuses the stored string.
    static std::vector<std::pair<const char*, std::string>> cache;
    for (auto& c : cache)
        if (c.first == utf8) return c.second.c_str();
    cache.emplace_back(utf8, platform::Utf8ToCp932(utf8));
    return cache.back().second.c_str();
}

bool Is(int number, std::initializer_list<int> numbers) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

template <class T>
ListTextFn<T> Nothing() {
    return [](std::string&, int, const T&) {};
}

// The number is checked once, when the callback is built: a number outside numbers gets the empty
// callback, and any other number shows each element's m_strName.
template <class T>
ListTextFn<T> NameRow(int number, std::initializer_list<int> numbers) {
    if (!Is(number, numbers)) return Nothing<T>();
    return [](std::string& text, int, const T& e) { FormatString(text, "%s", e.m_strName.c_str()); };
}

// Empty until SetCondDescriber installs one; until then cCond rows are cleared and left blank.
CondDescriber g_describeCond;
}  // namespace

// Entries are in number order, so instance k sits at index k-1. Entry 8, for example, is list box
// 1206 of dialog 211, holds 1 to 99 cEdEffectFrame elements, uses mode-1 commands and is edited
// through dialog 236, which also inserts.
const ListInstance kListInstances[kListInstanceCount] = {
    {1, "cAnimePage", 226, 1160, "cEdAnime", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 221, 1, 0, 0},
    {2, "cAnimeSetPage", 212, 1159, "cEdAnimeSet", 1, 1, 1, 1, 1, 999, 0, 1, kMode0, 0, 0, 0, 0},
    {3, "cAnimeSetPage", 212, 1160, "cEdAnime", 0, 0, 0, 0, 4, 4, 0, 0, kNoCmd, 221, 1, 0, 0},
    {4, "cAnimePatternDialog", 221, 1206, "cEdAnimePattern", 1, 1, 1, 0, 1, 99, 0, 1, kMode1, 0, 0, 0, 0},
    {5, "cBgmPage", 220, 1198, "cEdBgm", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 0, 0, 0, 0},
    {6, "cCharaBmpPage", 141, 1054, "cEdCharaExcBmp", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 0, 0, 0, 0},
    {7, "cEffectPage", 211, 1158, "cEdEffect", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 0, 0, 0, 0},
    {8, "cEffectPage", 211, 1206, "cEdEffectFrame", 0, 0, 1, 0, 1, 99, 0, 1, kMode1, 236, 1, 0, 1},
    {9, "cCharaEffectPage", 210, 1157, "cEdCharaEffect", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 0, 0, 0, 0},
    {10, "cPicturePage", 237, 1232, "cEdPicture", 1, 1, 1, 1, 1, 9999, 1, 1, kMode0, 0, 0, 0, 0},
    {11, "cScreenEffectPage", 235, 1224, "cEdScrEffect", 1, 1, 1, 1, 1, 999, 1, 1, kMode0, 0, 0, 0, 0},
    {12, "cSoundPage", 199, 1057, "cEdSound", 1, 1, 1, 1, 1, 9999, 1, 1, kMode0, 0, 0, 0, 0},
    {13, "cSwordTypePage", 222, 1207, "cEdSwordType", 1, 1, 1, 1, 1, 128, 0, 1, kMode0, 0, 0, 0, 0},
    {14, "cSwordTypePage", 222, 1215, "cEdSwordPos", 0, 0, 1, 0, 1, 99, 0, 1, kMode1, 223, 1, 0, 1},
    {15, "cWorldChipPage", 283, 1486, "cEdWorldChip", 1, 1, 1, 1, 1, 999, 0, 1, kMode0, 0, 0, 0, 0},
    {16, "cBlockPage", 137, 1044, "cCond", 0, 0, 1, 0, 0, 99, 0, 1, kCond, 170, 2, 0, 0},
    {17, "cCmdFlowControlDialog", 225, 1044, "cCond", 1, 0, 1, 0, 0, 99, 0, 1, kCond, 170, 2, 0, 0},
    {18, "cCharaPage1", 140, 1044, "cCond", 0, 0, 1, 0, 0, 99, 0, 1, kCond, 170, 2, 0, 0},
    {19, "cCharaPage4", 201, 1082, "cEdFlow", 1, 1, 1, 1, 1, 999, 0, 1, kMode1, 0, 0, 0, 0},
    {20, "cCharaPage4", 201, 1086, "cCond", 0, 0, 1, 0, 0, 99, 0, 1, kFlowCond, 170, 2, 0, 0},
    {21, "cCharaPage4", 201, 1094, "cEdKeyCond", 0, 0, 1, 0, 0, 99, 0, 1, kKeyCond, 204, 2, 0, 0},
    {22, "cCharaPage4", 201, 1095, "cEdCmd", 0, 0, 1, 0, 0, 999, 0, 1, kFlowCmd, 205, 2, 0, 0},
    {23, "cItemPage1", 202, 1044, "cCond", 0, 0, 1, 0, 0, 99, 0, 1, kCond, 170, 2, 0, 0},
    {24, "cItemPage2", 203, 1095, "cEdCmd", 0, 0, 1, 0, 0, 999, 0, 1, kCond, 216, 2, 0, 0},
    {25, "cEventPalette", 158, 1241, "cEdWorldEvent", 0, 0, 1, 1, 1, 99, 0, 1, kCond, 161, 2, 2, 0},
    {26, "cWorldEventDialog", 161, 1254, "cEdWorldEventPage", 1, 1, 1, 1, 1, 99, 0, 1, kMode1, 0, 0, 0, 0},
    {27, "cStageBasicPage", 144, 1222, "cEdBackground", 1, 0, 1, 1, 0, 8, 0, 1, kMode1, 136, 1, 0, 1},
    {28, "cBitmapConvertTool", 188, 1328, "std::string", 0, 0, 0, 0, 0, 1000, 0, 1, kNoCmd, 0, 0, 0, 0},
};

const ListInstance* FindListInstance(int number) {
    // 0, negatives and numbers from 29 up give null instead of indexing outside the table.
    if (number < 1 || number > kListInstanceCount) return nullptr;
    return &kListInstances[number - 1];
}

int SetupInstanceCommands(cCtrlListBase& list, int number) {
    const ListInstance* in = FindListInstance(number);
    // An unknown number reports 0; kNone falls to the default and reports 1, because such a list
    // needs nothing set up.
    if (!in) return 0;
    const ListCommandSetup& c = in->commands;
    switch (c.kind) {
        case ListCommandSetup::kModeGroup:
            return list.SetupCommands(c.accelTable, c.menu, c.mode, c.group);
        case ListCommandSetup::kExplicit:
            list.SetAccel(c.accelTable, c.accelIds);
            list.SetMenu(c.menu, c.menuIds);
            return 1;
        default:
            return 1;
    }
}

// Replaces any earlier describer; cCond callbacks read this global on each call, so ones built
// earlier use the new describer.
void SetCondDescriber(CondDescriber describe) { g_describeCond = std::move(describe); }

CmdBuilderTable& CharaCmdBuilders() {
    // One table per process, created on first use and alive until exit; CmdRowText callbacks hold
    // a pointer to it, so entries added later are seen by them.
    static CmdBuilderTable table;
    return table;
}

CmdBuilderTable& ItemCmdBuilders() {
    static CmdBuilderTable table;
    return table;
}

ListTextFn<cEdCmd> CmdRowText(const CmdBuilderTable* builders) {
    return [builders](std::string& text, int, const cEdCmd& cmd) {
        text.clear();
        int kind = cmd.m_cCmdKind;
        // A null table, a negative kind, or a kind at or past the table's size leaves the row
        // empty; for example, kind 7 with a 5-entry table gives "".
        if (!builders || kind < 0 || kind >= static_cast<int>(builders->size())) return;
        const CmdDescriber& build = (*builders)[static_cast<std::size_t>(kind)];
        if (build) build(text, cmd);
    };
}

template <>
ListTextFn<cEdAnime> ListRowText<cEdAnime>(int number) {
    // Instance 3 holds the same type as instance 1 but adds the pattern count: a name "A" with 4
    // patterns shows "A ×4".
    if (number == 3)
        return [](std::string& text, int, const cEdAnime& e) {
            FormatString(text, "%s %s%d", e.m_strName.c_str(), J("×"), static_cast<int>(e.m_vPattern.size()));
        };
    return NameRow<cEdAnime>(number, {1});
}
template <>
ListTextFn<cEdAnimeSet> ListRowText<cEdAnimeSet>(int number) {
    return NameRow<cEdAnimeSet>(number, {2});
}
template <>
ListTextFn<cEdAnimePattern> ListRowText<cEdAnimePattern>(int number) {
    if (number != 4) return Nothing<cEdAnimePattern>();
    return [](std::string& text, int, const cEdAnimePattern& e) {
        if (e.m_nExecCmd)
            FormatString(text, "%s %d-%d", J("実行"), e.m_nCell, e.m_nTime);
        else
            FormatString(text, "%d-%d", e.m_nCell, e.m_nTime);
    };
}
template <>
ListTextFn<cEdBgm> ListRowText<cEdBgm>(int number) {
    return NameRow<cEdBgm>(number, {5});
}
template <>
ListTextFn<cEdCharaExcBmp> ListRowText<cEdCharaExcBmp>(int number) {
    return NameRow<cEdCharaExcBmp>(number, {6});
}
template <>
ListTextFn<cEdEffect> ListRowText<cEdEffect>(int number) {
    return NameRow<cEdEffect>(number, {7});
}
template <>
ListTextFn<cEdEffectFrame> ListRowText<cEdEffectFrame>(int number) {
    if (number != 8) return Nothing<cEdEffectFrame>();
    return [](std::string& text, int, const cEdEffectFrame& e) { FormatString(text, "%d-%d", e.m_nCell, e.m_nTime); };
}
template <>
ListTextFn<cEdCharaEffect> ListRowText<cEdCharaEffect>(int number) {
    return NameRow<cEdCharaEffect>(number, {9});
}
template <>
ListTextFn<cEdPicture> ListRowText<cEdPicture>(int number) {
    return NameRow<cEdPicture>(number, {10});
}
template <>
ListTextFn<cEdScrEffect> ListRowText<cEdScrEffect>(int number) {
    return NameRow<cEdScrEffect>(number, {11});
}
template <>
ListTextFn<cEdSound> ListRowText<cEdSound>(int number) {
    return NameRow<cEdSound>(number, {12});
}
template <>
ListTextFn<cEdSwordType> ListRowText<cEdSwordType>(int number) {
    return NameRow<cEdSwordType>(number, {13});
}
template <>
ListTextFn<cEdSwordPos> ListRowText<cEdSwordPos>(int number) {
    if (number != 14) return Nothing<cEdSwordPos>();
    return [](std::string& text, int, const cEdSwordPos& e) {
        // m_nDir indexes four direction labels; a value outside 0 to 3 prints no direction instead
        // of reading past the array.
        static const char* const kDirs[] = {"前", "後", "上", "下"};
        const char* dir = e.m_nDir >= 0 && e.m_nDir < 4 ? J(kDirs[e.m_nDir]) : "";
        FormatString(text, "%s(%d,%d) %s%d %s%d %s%d", dir, e.m_nOffsetX, e.m_nOffsetY, J("横"), e.m_nWidth, J("縦"),
                     e.m_nHeight, J("時間"), e.m_nTime);
    };
}
template <>
ListTextFn<cEdWorldChip> ListRowText<cEdWorldChip>(int number) {
    return NameRow<cEdWorldChip>(number, {15});
}
template <>
ListTextFn<cCond> ListRowText<cCond>(int number) {
    // Five instances share cCond rows; the lambda captures the number so that the describer can
    // word rows differently for each list.
    if (!Is(number, {16, 17, 18, 20, 23})) return Nothing<cCond>();
    return [number](std::string& text, int, const cCond& c) {
        text.clear();
        if (g_describeCond) g_describeCond(text, c, number);
    };
}
template <>
ListTextFn<cEdFlow> ListRowText<cEdFlow>(int number) {
    if (number != 19) return Nothing<cEdFlow>();
    return [](std::string& text, int, const cEdFlow& f) { FlowListText(text, f); };
}
template <>
ListTextFn<cEdKeyCond> ListRowText<cEdKeyCond>(int number) {
    if (number != 21) return Nothing<cEdKeyCond>();
    return [](std::string& text, int, const cEdKeyCond& k) { KeyCondListText(text, k); };
}
template <>
ListTextFn<cEdCmd> ListRowText<cEdCmd>(int number) {
    // Instances 22 and 24 both hold cEdCmd, but each reads its own builder table.
    if (number == 22) return CmdRowText(&CharaCmdBuilders());
    if (number == 24) return CmdRowText(&ItemCmdBuilders());
    return Nothing<cEdCmd>();
}
template <>
ListTextFn<cEdWorldEvent> ListRowText<cEdWorldEvent>(int number) {
    return NameRow<cEdWorldEvent>(number, {25});
}
template <>
ListTextFn<cEdWorldEventPage> ListRowText<cEdWorldEventPage>(int number) {
    if (number != 26) return Nothing<cEdWorldEventPage>();
    return [](std::string& text, int, const cEdWorldEventPage& p) {
        FormatString(text, "%s %d", J("ワールド番号"), p.m_nWorldNumber);
    };
}
template <>
ListTextFn<cEdBackground> ListRowText<cEdBackground>(int number) {
    if (number != 27) return Nothing<cEdBackground>();
    return [](std::string& text, int, const cEdBackground& b) {
        const char* shown = b.m_bShowAtStart ? J("○") : J("‐");
        if (b.m_bByColour)
            FormatString(text, "%s %s%d", shown, J("色番号"), b.m_nColour);
        else
            FormatString(text, "%s %s", shown, b.m_strImage.c_str());
    };
}
template <>
ListTextFn<std::string> ListRowText<std::string>(int number) {
    if (number != 28) return Nothing<std::string>();
    return [](std::string& text, int, const std::string& path) { FormatString(text, "%s", path.c_str()); };
}
