// Every list of the editor attached in an owner of the test with its
// settings: the row text of sample elements, the limits and the command ids.
#include "editor/listctrl/list_commands.h"
#include "editor/listctrl/list_instances.h"
#include "list_fixture.h"
#include "game/records/database.h"
#include "platform/sys/text.h"
#include "support/temp_dir.h"

namespace {

using namespace lt;

// Converts UTF-8 text to CP932, the encoding the expected row texts are compared in.
std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// A dialog with the instance's list box, OK and cancel.
WORD RegisterInstanceTemplate(const ListInstance& in) {
    platform::DialogTemplate t;
    t.id = static_cast<WORD>(500 + in.number);
    t.cx = 200;
    t.cy = 140;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (in.multi) style |= LBS_EXTENDEDSEL;
    t.items.push_back({"LISTBOX", "", in.listBox, style, 5, 5, 150, 100});
    t.items.push_back({"BUTTON", "OK", kIdEdOk, BS_DEFPUSHBUTTON, 100, 120, 40, 14});
    t.items.push_back({"BUTTON", "Cancel", kIdEdCancel, 0, 150, 120, 40, 14});
    platform::RegisterDialogTemplate(t);
    return t.id;
}

// Owns source, work and edit buffer for any element type; the list is added in OnInitDialog before
// the instance's commands are set up, and the setup result is kept for CheckInstance.
template <class T>
class InstanceOwner : public cListDialog {
public:
    InstanceOwner(WORD dialogId, int listNumber) : cListDialog(dialogId, nullptr, 1, nullptr), number(listNumber) {
        DialogClass<InstanceOwner<T>>::Attach(this);
    }
    ~InstanceOwner() override { DialogClass<InstanceOwner<T>>::Detach(this); }
    void OnInitDialog(WPARAM w, LPARAM l) override {
        cListDialog::OnInitDialog(w, l);
        AddList(list);
        setupResult = SetupInstanceCommands(list, number);
        LoadControls();
        ready = 1;
    }
    int number;
    std::vector<T> source, work;
    T edit;
    cCtrlList<T> list;
    // Stays -1 unless OnInitDialog ran.
    int setupResult = -1;
};

// The accelerator and menu command ids the list should carry, plus the accelerator table and menu
// ids the instance names.
struct Expected {
    ListCmdIds accel, menu;
    int table, menuId;  // 0: none
};

// Shared id sets, to be compared slot by slot: mode 0 and mode 1 fill different slots, and the
// condition sets fill only the first three slots and the last.
const ListCmdIds kMode0Accel = {40009, 40001, 40007, 40002, 0, 40008, 0};
const ListCmdIds kMode0Menu = {40038, 40039, 40040, 0, 0, 40041, 0};
const ListCmdIds kMode1Accel = {40009, 40001, 40007, 0, 40033, 0, 40032};
const ListCmdIds kMode1Menu = {40038, 40039, 40040, 0, 40042, 0, 40043};
const ListCmdIds kCondAccel = {40009, 40001, 40007, 0, 0, 0, 40032};
const ListCmdIds kCondMenu = {40038, 40039, 40040, 0, 0, 0, 40043};

const Expected kMode0{kMode0Accel, kMode0Menu, 105, 112};
const Expected kMode1{kMode1Accel, kMode1Menu, 108, 115};
const Expected kCondCmds{kCondAccel, kCondMenu, 108, 115};
// Lists without commands keep the default ids and get neither an accelerator table nor a menu.
const Expected kNoCmds{kDefaultAccelIds, kDefaultMenuIds, 0, 0};

// Attaches instance number over the elements (hidden ones first) and checks
// what the Part's table fixes for it.
template <class T>
void CheckInstance(int number, const std::vector<T>& elements, const std::vector<std::string>& rows,
                   const Expected& cmds) {
    const ListInstance* in = FindListInstance(number);
    ASSERT_NE(in, nullptr);
    SCOPED_TRACE(std::string("list ") + std::to_string(number) + " " + in->owner);
    InstanceOwner<T> dlg(RegisterInstanceTemplate(*in), number);
    dlg.source = elements;
    dlg.work = elements;
    // Source and edit buffer are bound only when the instance says it has them; the pointer checks
    // below confirm this.
    SetInstanceDesc(dlg.list, number, in->hasSource ? &dlg.source : nullptr, &dlg.work,
                    in->hasEditBuffer ? &dlg.edit : nullptr);
    dlg.CreateModeless(0, 1);
    ASSERT_TRUE(IsWindow(dlg.list.hWnd));
    EXPECT_EQ(dlg.list.id, in->listBox);
    EXPECT_EQ(Rows(dlg.list.hWnd), rows);
    EXPECT_EQ(dlg.list.multi, in->multi);
    EXPECT_EQ(dlg.list.numberPrefix, in->prefix);
    EXPECT_EQ(dlg.list.minCount, in->minCount);
    EXPECT_EQ(dlg.list.maxCount, in->maxCount);
    EXPECT_EQ(dlg.list.firstIndex, in->firstIndex);
    EXPECT_EQ(dlg.list.separatorRow, in->separator);
    EXPECT_EQ(dlg.list.allowNoSel, 0);
    EXPECT_EQ(dlg.list.edit != nullptr, in->hasEditBuffer != 0);
    EXPECT_EQ(dlg.list.source != nullptr, in->hasSource != 0);
    // The limits: one past either end is refused.
    int beeps = platform::MessageBeepCount();
    EXPECT_EQ(dlg.list.SetCount(in->minCount - 1), 0);
    EXPECT_EQ(dlg.list.SetCount(in->maxCount + 1), 0);
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 2);
    EXPECT_EQ(dlg.setupResult, 1);
    EXPECT_EQ(dlg.list.accelIds, cmds.accel);
    EXPECT_EQ(dlg.list.menuIds, cmds.menu);
    // A nonzero table gives the list commands and exactly one accelerator on the owner; a nonzero
    // menu id gives a popup menu.
    EXPECT_EQ(dlg.list.HasCommands(), cmds.table ? 1 : 0);
    EXPECT_EQ(dlg.accelerators.size(), cmds.table ? 1u : 0u);
    EXPECT_EQ(dlg.list.popupMenu != nullptr, cmds.menuId != 0);
    EXPECT_EQ(in->commands.accelTable, cmds.table);
    EXPECT_EQ(in->commands.menu, cmds.menuId);
    dlg.End(0);
}

template <class T>
T Named(const char* name) {
    T e;
    e.m_strName = name;
    return e;
}

TEST_F(ListTest, EveryListOfTheEditorWithItsSettings) {
    const std::string dashes(64, '-');
    // Database lists with a hidden element 0.
    CheckInstance<cEdAnime>(1, {Named<cEdAnime>("zero"), Named<cEdAnime>("walk")}, {"1 walk", dashes}, kMode0);
    CheckInstance<cEdBgm>(5, {Named<cEdBgm>("zero"), Named<cEdBgm>("theme")}, {"1 theme", dashes}, kMode0);
    CheckInstance<cEdCharaExcBmp>(6, {Named<cEdCharaExcBmp>("z"), Named<cEdCharaExcBmp>("boss")}, {"1 boss", dashes},
                                  kMode0);
    CheckInstance<cEdEffect>(7, {Named<cEdEffect>("z"), Named<cEdEffect>("fire")}, {"1 fire", dashes}, kMode0);
    CheckInstance<cEdCharaEffect>(9, {Named<cEdCharaEffect>("z"), Named<cEdCharaEffect>("glow")}, {"1 glow", dashes},
                                  kMode0);
    CheckInstance<cEdPicture>(10, {Named<cEdPicture>("z"), Named<cEdPicture>("sky")}, {"1 sky", dashes}, kMode0);
    CheckInstance<cEdScrEffect>(11, {Named<cEdScrEffect>("z"), Named<cEdScrEffect>("shake")}, {"1 shake", dashes},
                                kMode0);
    CheckInstance<cEdSound>(12, {Named<cEdSound>("z"), Named<cEdSound>("jump")}, {"1 jump", dashes}, kMode0);
    // Database lists from element 0.
    CheckInstance<cEdAnimeSet>(2, {Named<cEdAnimeSet>("hero")}, {"1 hero", dashes}, kMode0);
    CheckInstance<cEdSwordType>(13, {Named<cEdSwordType>("blade")}, {"1 blade", dashes}, kMode0);
    CheckInstance<cEdWorldChip>(15, {Named<cEdWorldChip>("grass")}, {"1 grass", dashes}, kMode0);

    // The four animations of a set: name and pattern steps.
    std::vector<cEdAnime> four = {Named<cEdAnime>("a"), Named<cEdAnime>("b"), Named<cEdAnime>("c"),
                                  Named<cEdAnime>("d")};
    // b, with three pattern steps, shows 3; the others, with none, show 1. This list has no
    // separator row.
    four[1].m_vPattern.resize(3);
    CheckInstance<cEdAnime>(3, four, {"a " + J("×") + "1", "b " + J("×") + "3", "c " + J("×") + "1",
                                      "d " + J("×") + "1"},
                            kNoCmds);

    // Each row shows cell-time; the step with m_nExecCmd set gets an extra word in front.
    std::vector<cEdAnimePattern> steps(2);
    steps[0].m_nCell = 3;
    steps[0].m_nTime = 5;
    steps[1].m_nCell = 12;
    steps[1].m_nTime = 1;
    steps[1].m_nExecCmd = 1;
    CheckInstance<cEdAnimePattern>(4, steps, {"3-5", J("実行") + " 12-1", dashes}, kMode1);

    std::vector<cEdEffectFrame> frames(1);
    frames[0].m_nCell = 4;
    frames[0].m_nTime = 2;
    CheckInstance<cEdEffectFrame>(8, frames, {"4-2", dashes}, kMode1);

    std::vector<cEdSwordPos> swords(2);
    swords[0].m_nDir = 2;
    swords[0].m_nOffsetX = -3;
    swords[0].m_nOffsetY = 4;
    swords[0].m_nWidth = 10;
    swords[0].m_nHeight = 12;
    swords[0].m_nTime = 5;
    // The first position shows its direction word and values; the second, with direction 9, shows
    // no word and its default zeros.
    swords[1].m_nDir = 9;  // no name for an unknown direction
    CheckInstance<cEdSwordPos>(14, swords,
                               {J("上") + "(-3,4) " + J("横") + "10 " + J("縦") + "12 " + J("時間") + "5",
                                "(0,0) " + J("横") + "0 " + J("縦") + "0 " + J("時間") + "0", dashes},
                               kMode1);

    // Conditions, key conditions and commands take their text from the
    // describers other parts register.
    SetCondDescriber([](std::string& text, const cCond& c, int list) {
        text = "cond " + std::to_string(c.m_cKind) + " in " + std::to_string(list);
    });
    std::vector<cCond> conds(2);
    conds[1].m_cKind = 3;
    // These four share one command set; list 20 has its own.
    for (int n : {16, 17, 18, 23}) {
        std::string in = " in " + std::to_string(n);
        CheckInstance<cCond>(n, conds, {"cond 0" + in, "cond 3" + in, dashes}, kCondCmds);
    }
    CheckInstance<cCond>(20, conds, {"cond 0 in 20", "cond 3 in 20", dashes},
                         {{40019, 40012, 40017, 0, 0, 0, 40035}, {40103, 40104, 40105, 0, 0, 0, 40107}, 110, 116});
    SetCondDescriber(nullptr);
    CheckInstance<cCond>(16, conds, {"", "", dashes}, kCondCmds);

    // The first key condition has m_cTimeOpen and two keys set; the second has a plain time range
    // and no keys.
    std::vector<cEdKeyCond> keyConds(2);
    keyConds[0].m_cTimeOpen = 1;
    keyConds[0].m_vcKey[1] = 1;
    keyConds[0].m_vcKey[11] = 1;
    keyConds[1].m_nTimeMin = 2;
    keyConds[1].m_nTimeMax = 9;
    CheckInstance<cEdKeyCond>(21, keyConds, {J("1～∞ ： ← + Z "), J("2～9 ： "), dashes},
                              {{40029, 40022, 40027, 0, 0, 0, 40037}, {40108, 40109, 40110, 0, 0, 0, 40112}, 109, 117});

    // The builder tables have 7 slots: kind 5 has a builder, kind 6 has a null slot and kind 40 is
    // past the end, so only the first row gets text.
    std::vector<cEdCmd> cmds(3);
    cmds[0].m_cCmdKind = 5;
    cmds[1].m_cCmdKind = 6;   // a kind without a builder
    cmds[2].m_cCmdKind = 40;  // past the table
    CharaCmdBuilders().assign(7, nullptr);
    CharaCmdBuilders()[5] = [](std::string& text, const cEdCmd&) { text = "chara five"; };
    ItemCmdBuilders().assign(7, nullptr);
    ItemCmdBuilders()[5] = [](std::string& text, const cEdCmd&) { text = "item five"; };
    CheckInstance<cEdCmd>(22, cmds, {"chara five", "", "", dashes},
                          {{40098, 40091, 40096, 0, 0, 0, 40102}, {40115, 40116, 40117, 0, 0, 0, 40120}, 112, 177});
    CheckInstance<cEdCmd>(24, cmds, {"item five", "", "", dashes}, kCondCmds);
    // Cleared so later tests start with no builders.
    CharaCmdBuilders().clear();
    ItemCmdBuilders().clear();

    // A flow with two commands and a group and flow id set, against a default flow whose last two
    // fields show as dashes.
    cEdFlow flow;
    flow.m_vCmd.resize(2);
    flow.m_cGroup = 3;
    flow.m_cFlowId = 26;
    cEdFlow plain;
    CheckInstance<cEdFlow>(19, {flow, plain}, {"1 " + J("×") + "2 Z c", "2 " + J("×") + "0 - -", dashes}, kMode1);

    CheckInstance<cEdWorldEvent>(25, {Named<cEdWorldEvent>("gate")}, {"1 gate", dashes}, kCondCmds);
    std::vector<cEdWorldEventPage> pages(1);
    pages[0].m_nWorldNumber = 7;
    CheckInstance<cEdWorldEventPage>(26, pages, {"1 " + J("ワールド番号") + " 7", dashes}, kMode1);

    // One background shown at start by colour number, one not shown at start with an image file.
    std::vector<cEdBackground> backs(2);
    backs[0].m_bShowAtStart = 1;
    backs[0].m_bByColour = 1;
    backs[0].m_nColour = 16;
    backs[1].m_bShowAtStart = 0;
    backs[1].m_bByColour = 0;
    backs[1].m_strImage = "sky.bmp";
    CheckInstance<cEdBackground>(27, backs, {"1 " + J("○") + " " + J("色番号") + "16", "2 " + J("‐") + " sky.bmp", dashes},
                                 kMode1);

    // Plain strings are shown as they are.
    CheckInstance<std::string>(28, {"a.bmp", "b.bmp"}, {"a.bmp", "b.bmp", dashes}, kNoCmds);
    // Numbers outside the table give null.
    EXPECT_EQ(FindListInstance(0), nullptr);
    EXPECT_EQ(FindListInstance(29), nullptr);
}

// The dialogs that edit elements, by list.
TEST(ListInstances, EditingDialogsAndInsertRoutes) {
    struct Case {
        int number;
        WORD dialog;
        int form, groupMode, insertByDialog;
    } cases[] = {{1, 221, 1, 0, 0},  {3, 221, 1, 0, 0},  {8, 236, 1, 0, 1},  {14, 223, 1, 0, 1}, {16, 170, 2, 0, 0},
                 {17, 170, 2, 0, 0}, {18, 170, 2, 0, 0}, {20, 170, 2, 0, 0}, {21, 204, 2, 0, 0}, {22, 205, 2, 0, 0},
                 {23, 170, 2, 0, 0}, {24, 216, 2, 0, 0}, {25, 161, 2, 2, 0}, {27, 136, 1, 0, 1}, {2, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        const ListInstance* in = FindListInstance(c.number);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->editDialog, c.dialog) << c.number;
        EXPECT_EQ(in->form, c.form) << c.number;
        EXPECT_EQ(in->groupMode, c.groupMode) << c.number;
        EXPECT_EQ(in->insertByDialog, c.insertByDialog) << c.number;
    }
    // Every number from 1 to kListInstanceCount has an entry that reports that same number.
    for (int n = 1; n <= kListInstanceCount; ++n) EXPECT_EQ(FindListInstance(n)->number, n);
}

}  // namespace

namespace {

using namespace lt;

// The path list of the bitmap tool: texts added once (letter case counts),
// never past the maximum, and removed all at once.
TEST_F(ListTest, PathListAddsTextsOnceUpToTheMaximum) {
    // A bare owner for instance 28, with no source and no edit buffer.
    platform::DialogTemplate t;
    t.id = 528;
    t.cx = 200;
    t.cy = 120;
    t.items.push_back({"LISTBOX", "", 1328, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 5, 5, 150, 100});
    platform::RegisterDialogTemplate(t);
    InstanceOwner<std::string> dlg(528, 28);
    SetInstanceDesc(dlg.list, 28, nullptr, &dlg.work, nullptr);
    dlg.CreateModeless(0, 1);
    cCtrlList<std::string>& list = dlg.list;
    // With flag 1, an existing text is refused (0) and letter case makes a new text.
    EXPECT_EQ(list.AddString("a.bmp", 1), 1);
    EXPECT_EQ(list.AddString("a.bmp", 1), 0);
    EXPECT_EQ(list.AddString("A.bmp", 1), 1);
    // Of c, c, a, d only c and d are new; the second c counts as a duplicate within the batch, so
    // 2 are added. With flag 0, the duplicate a is added.
    EXPECT_EQ(list.AddItem({"c.bmp", "c.bmp", "a.bmp", "d.bmp"}, 1), 2);
    EXPECT_EQ(list.AddItem({"a.bmp"}, 0), 1);
    EXPECT_EQ(dlg.work, (std::vector<std::string>{"a.bmp", "A.bmp", "c.bmp", "d.bmp", "a.bmp"}));
    EXPECT_EQ(Rows(list.hWnd), (std::vector<std::string>{"a.bmp", "A.bmp", "c.bmp", "d.bmp", "a.bmp", kDashes}));
    // RemoveAll empties the work vector and leaves only the separator row, which becomes selected.
    list.RemoveAll();
    EXPECT_TRUE(dlg.work.empty());
    EXPECT_EQ(Rows(list.hWnd), std::vector<std::string>{kDashes});
    EXPECT_EQ(SendMessage(list.hWnd, LB_GETCURSEL, 0, 0), 0);

    // 999 entries leave room for one more: only x.bmp fits, with a single beep.
    for (int i = 0; i < 999; ++i) dlg.work.push_back("p" + std::to_string(i));
    int beeps = platform::MessageBeepCount();
    EXPECT_EQ(list.AddItem({"x.bmp", "y.bmp", "z.bmp"}, 1), 1);
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
    EXPECT_EQ(dlg.work.size(), 1000u);
    EXPECT_EQ(dlg.work.back(), "x.bmp");
    // At the maximum AddString returns -1 and adds nothing; the count of 1001 is 1000 entries plus
    // the separator.
    EXPECT_EQ(list.AddString("w.bmp", 0), -1);
    EXPECT_EQ(dlg.work.size(), 1000u);
    EXPECT_EQ(list.GetCount(), 1001);
    dlg.End(0);
}

// The world-map editor hands the event palette one event to paste.
TEST_F(ListTest, CopyBufferSetFromOutsidePastesThatElement) {
    platform::DialogTemplate t;
    t.id = 525;
    t.cx = 200;
    t.cy = 120;
    t.items.push_back({"LISTBOX", "", 1241,
                       WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_EXTENDEDSEL, 5, 5, 150, 100});
    platform::RegisterDialogTemplate(t);
    InstanceOwner<cEdWorldEvent> dlg(525, 25);
    dlg.work.resize(2);
    dlg.work[0].m_strName = "gate";
    dlg.work[1].m_strName = "tower";
    SetInstanceDesc(dlg.list, 25, nullptr, &dlg.work, nullptr);
    dlg.CreateModeless(0, 1);
    cEdWorldEvent placed;
    placed.m_strName = "castle";
    placed.m_vPages.resize(2);
    // Setting the buffer twice still leaves one element, so it replaces rather than appends.
    dlg.list.SetCopyBuffer(placed);
    dlg.list.SetCopyBuffer(placed);
    ASSERT_EQ(dlg.list.copyBuffer.size(), 1u);
    dlg.list.ResetSel(1, 0);
    // With row 1 current, the pasted element goes in before tower, keeps its two pages, and the
    // rows are renumbered.
    EXPECT_EQ(dlg.list.Paste(), 1);
    ASSERT_EQ(dlg.work.size(), 3u);
    EXPECT_EQ(dlg.work[1].m_strName, "castle");
    EXPECT_EQ(dlg.work[1].m_vPages.size(), 2u);
    EXPECT_EQ(Rows(dlg.list.hWnd), (std::vector<std::string>{"1 gate", "2 castle", "3 tower", kDashes}));
    dlg.End(0);
}

}  // namespace

namespace {

using namespace lt;

// A database table bound to its page list, opened and closed with OK
// unchanged, saves byte for byte as before; cancel after edits too; OK after
// an edit saves the edit.
TEST_F(ListTest, DatabaseTableRoundTripsThroughItsList) {
    testing_support::TempDir dir;
    std::vector<cEdSwordType> table(3);
    table[1].m_strName = "long";
    table[1].m_vPos.resize(2);
    table[1].m_vPos[1].m_nWidth = 7;
    table[1].m_vPos[1].m_nDir = 3;
    table[2].m_strName = "short";
    // The table is written once as the byte baseline each case is compared with.
    ASSERT_TRUE(WriteTableFile(table, "before.dat"));
    const std::vector<unsigned char> before = testing_support::ReadBytes("before.dat");
    ASSERT_GT(before.size(), 16u);
    struct Case {
        const char* what;
        bool edit, ok, same;
    } cases[] = {{"OK unchanged", false, true, true}, {"cancel after edits", true, false, true},
                 {"OK after edits", true, true, false}};
    for (const auto& c : cases) {
        // The table itself is bound as source, so only OK writes the work copy back into it.
        InstanceOwner<cEdSwordType> dlg(RegisterInstanceTemplate(*FindListInstance(13)), 13);
        SetInstanceDesc(dlg.list, 13, &table, &dlg.work, &dlg.edit);
        platform::AddDialogScript([&](HWND h) {
            // After the clicks, the edit buffer holds the element at row 1, long, with its two
            // positions.
            platform::UserClickRow(dlg.list.hWnd, 2);
            platform::UserClickRow(dlg.list.hWnd, 1);
            EXPECT_EQ(dlg.edit.m_vPos.size(), 2u) << c.what;
            // Cuts row 2 (short) and pastes it before row 0, so OK would save short, empty, long.
            if (c.edit) {
                dlg.list.ResetSel(2, 1);
                dlg.list.Cut();
                dlg.list.ResetSel(0, 1);
                dlg.list.Paste();
            }
            platform::UserClick(GetDlgItem(h, c.ok ? kIdEdOk : kIdEdCancel));
        });
        dlg.DoModal(0);
        // Rewritten after each case, so a changed table shows up as changed bytes.
        ASSERT_TRUE(WriteTableFile(table, "after.dat"));
        EXPECT_EQ(testing_support::ReadBytes("after.dat") == before, c.same) << c.what;
    }
    std::vector<std::string> names;
    for (const auto& t : table) names.push_back(t.m_strName);
    // Only the last case changed the table; the moved element long still has its second position
    // width of 7.
    EXPECT_EQ(names, (std::vector<std::string>{"short", "", "long"}));
    EXPECT_EQ(table[2].m_vPos[1].m_nWidth, 7);
}

}  // namespace
