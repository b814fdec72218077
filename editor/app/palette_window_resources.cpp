/*
 * Builds the palette windows' resources in code and registers them with the platform layer. These
 * are three dialog templates (palette, character group strip, data move), two menus and the two
 * tool bar button lists. Menu texts and tooltips are written in UTF-8 and converted to code page
 * 932 as they are built. The button lists are function-local statics made on their first call, and
 * their tooltips point into a store that is never emptied. `PressToolButtons` sets the check state
 * of one mode's button on an existing tool bar, and `RegisterResources` must run before any of
 * these dialogs or menus is created.
 */
#include "editor/app/palette_window_resources.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/sys/text.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/menu_bar.h"

namespace palette_window {

const char* const kPenButtonBitmap = "e_bmp\\ToolBar_Pen.bmp";
const char* const kRightClickButtonBitmap = "e_bmp\\ToolBar_PltEdit.bmp";

namespace {

constexpr BYTE kCheckGroup = TBSTYLE_CHECK | TBSTYLE_GROUP;

// Converted texts live as long as the program.
const char* Cp932(const char* utf8) {
    // A deque, because `push_back` never moves existing elements, so every pointer returned
    // earlier stays valid; a vector could reallocate and leave them dangling.
    static std::deque<std::string> texts;
    texts.push_back(platform::Utf8ToCp932(utf8));
    return texts.back().c_str();
}

ToolbarButton Button(int image, WORD command, const char* tooltip) {
    ToolbarButton b;
    b.button.iBitmap = image;
    b.button.idCommand = command;
    b.button.fsState = TBSTATE_ENABLED;
    // Check plus group makes the buttons added together behave like radio buttons: checking one
    // unchecks the others of its group.
    b.button.fsStyle = kCheckGroup;
    b.tooltip = Cp932(tooltip);
    return b;
}

struct Item {
    WORD id;
    const char* text;
};

HMENU Popup(std::initializer_list<Item> items) {
    HMENU menu = CreatePopupMenu();
    // The converted text is a temporary that lives only until the end of this statement, so it
    // only has to last through the `AppendMenuA` call.
    for (const Item& i : items) AppendMenuA(menu, MF_STRING, i.id, platform::Utf8ToCp932(i.text).c_str());
    return menu;
}

HMENU BuildPaletteMenu() {
    HMENU bar = CreateMenu();
    HMENU edit = Popup({{kCmdChangeCount, "データ数の変更(&C)"}, {kCmdMoveData, "データの移動(&M)"}});
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), platform::Utf8ToCp932("編集(&E)").c_str());
    return bar;
}

HMENU BuildEntryMenu() {
    HMENU bar = CreateMenu();
    HMENU entry = Popup({{kCmdEntryEdit, "編集"},
                         {kCmdEntryCut, "切り取り"},
                         {kCmdEntryCopy, "コピー"},
                         {kCmdEntryPaste, "貼り付け"},
                         {kCmdEntryInsertCopy, "コピーしたデータを挿入"},
                         {kCmdEntryNew, "新規挿入"},
                         {kCmdEntryDelete, "削除"},
                         {kCmdEntryCopyAtEnd, "末尾へコピーしたデータを作成"},
                         {kCmdEntryNewAtEnd, "末尾へ新規作成"}});
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(entry), "Entry");
    return bar;
}

platform::DialogTemplate PaletteTemplate() {
    platform::DialogTemplate t;
    t.id = kPaletteDialogId;
    t.caption = "";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.cx = 171;
    t.cy = 200;
    t.items = {
        {"STATIC", "", kDrawAreaId, SS_BITMAP, 0, 0, 171, 200},
        {"SCROLLBAR", "", kVScrollId, SBS_VERT, 0, 0, 10, 10},
    };
    return t;
}

platform::DialogTemplate GroupStripTemplate() {
    platform::DialogTemplate t;
    t.id = kGroupStripDialogId;
    t.caption = "キャラのグループ情報";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Three rows of twenty boxes.
    constexpr short kBox = 16;
    // Worked sizes: the template is 20 * 16 + 8 = 328 units wide and 3 * 14 + 8 = 50 units high.
    // Each box is 15 units wide, so one unit separates neighbours.
    t.cx = 20 * kBox + 8;
    t.cy = 3 * 14 + 8;
    for (int group = 0; group < 60; ++group) {
        // Column is group % 20 and row is group / 20. For example, group 25 sits at x = 4 + 5 * 16
        // = 84 and y = 4 + 1 * 14 = 18.
        const short x = static_cast<short>(4 + (group % 20) * kBox);
        const short y = static_cast<short>(4 + (group / 20) * 14);
        t.items.push_back({"BUTTON", std::to_string(group), GroupBoxId(group), BS_CHECKBOX | BS_PUSHLIKE, x, y,
                           kBox - 1, 13});
    }
    return t;
}

platform::DialogTemplate DataMoveTemplate() {
    platform::DialogTemplate t;
    t.id = kDataMoveDialogId;
    t.caption = "データの移動";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 230;
    t.cy = 62;
    // Each up-down control sits right after its edit box; with `UDS_SETBUDDYINT` it writes its
    // position into that buddy as a number.
    t.items = {
        {"STATIC", "", kDrawAreaId, SS_BITMAP, 0, 0, 1, 1},
        {"EDIT", "", kMoveFirstEdit, WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 7, 10, 30, 14},
        {UPDOWN_CLASSA, "", kMoveFirstSpin, UDS_SETBUDDYINT, 37, 10, 10, 14},
        {"STATIC", "～", 0, 0, 49, 12, 10, 10},
        {"EDIT", "", kMoveLastEdit, WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 60, 10, 30, 14},
        {UPDOWN_CLASSA, "", kMoveLastSpin, UDS_SETBUDDYINT, 90, 10, 10, 14},
        {"STATIC", "番を", 0, 0, 102, 12, 18, 10},
        {"EDIT", "", kMoveTargetEdit, WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 122, 10, 30, 14},
        {UPDOWN_CLASSA, "", kMoveTargetSpin, UDS_SETBUDDYINT, 152, 10, 10, 14},
        {"STATIC", "番へ", 0, 0, 164, 12, 18, 10},
        {"COMBOBOX", "", kMoveModeCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 7, 34, 80, 60},
        {"BUTTON", "OK", 1000, WS_TABSTOP | BS_DEFPUSHBUTTON, 116, 34, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", 1001, WS_TABSTOP | BS_PUSHBUTTON, 172, 34, 50, 14},
    };
    return t;
}

}  // namespace

// Group 0 takes 1453 and groups 1 to 40 take 1413 to 1452. Groups 41 to 59 skip 1453 and take 1454
// to 1472, so the 60 ids never collide.
WORD GroupBoxId(int group) {
    if (group == 0) return 1453;
    if (group <= 40) return static_cast<WORD>(1412 + group);
    return static_cast<WORD>(1413 + group);
}

const std::vector<ToolbarButton>& PenButtons() {
    // Image indexes follow the order of `kPenButtons`, so button i shows picture i of the pen
    // bitmap.
    static const std::vector<ToolbarButton> buttons = {
        Button(0, kCmdPenNormal, "普通"),   Button(1, kCmdPenLine, "直線"),
        Button(2, kCmdPenRect, "矩形"),     Button(3, kCmdPenFill, "塗り潰し"),
        Button(4, kCmdPenParam, "パラメーターの編集"),
    };
    return buttons;
}

const std::vector<ToolbarButton>& RightClickButtons() {
    static const std::vector<ToolbarButton> buttons = {
        Button(0, kCmdRightEdit, "右クリックでパレットデータの編集"),
        Button(1, kCmdRightMenu, "右クリックでメニュー"),
    };
    return buttons;
}

// A null tool bar does nothing. A mode outside 0 to count - 1 leaves every button unchecked but
// enabled. `TB_SETSTATE` finds a button by its command id, not by its position.
void PressToolButtons(HWND toolBar, const WORD* buttons, int count, int mode) {
    if (!toolBar) return;
    for (int i = 0; i < count; ++i) {
        const BYTE state = i == mode ? (TBSTATE_CHECKED | TBSTATE_ENABLED) : TBSTATE_ENABLED;
        SendMessage(toolBar, TB_SETSTATE, buttons[i], MAKELPARAM(state, 0));
    }
}

void RegisterResources() {
    static std::once_flag once;
    // `call_once` makes repeated or concurrent calls register the templates and menus a single
    // time.
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(PaletteTemplate());
        platform::RegisterDialogTemplate(GroupStripTemplate());
        platform::RegisterDialogTemplate(DataMoveTemplate());
        platform::RegisterMenuResource(kPaletteMenuId, &BuildPaletteMenu);
        platform::RegisterMenuResource(kEntryMenuId, &BuildEntryMenu);
    });
}

}  // namespace palette_window
