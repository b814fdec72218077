/*
 * Builds the world-map editor's Windows resources in code. Dialog templates for the editor, the
 * chip palette, the event palette, the event dialog and the settings dialog are written as item
 * tables. RegisterResources registers them, together with two menu builders; it runs its body once
 * per process however often it is called. Menus are assembled from MenuRow lists by BuildPopup.
 * Tool bar buttons are built once into static vectors. Menu texts and tooltips are converted from
 * UTF-8 to code page 932 before they reach the ANSI API.
 */
#include "editor/app/world_map_resources.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/sys/text.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/menu_bar.h"

namespace world_map {

// The two palette buttons take images 0 and 1 from this bitmap.
const char* const kPaletteButtonBitmap = "e_bmp\\ToolBar_WorldPalette.bmp";

namespace {

// Indices of the common controls' small standard images.
constexpr int kStdUndo = 3;
constexpr int kStdRedo = 4;
constexpr int kStdFileSave = 8;

// Edit boxes take tab focus, have a border and scroll sideways past their width. Number boxes add
// ES_NUMBER, so they accept digits only.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kNumber = kEdit | ES_NUMBER;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_TABSTOP | BS_PUSHBUTTON;
// Drop-down lists let the user pick but not type. The item height in a template sets how tall the
// open list is.
constexpr DWORD kCombo = WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
// Id given to static labels that nothing addresses.
constexpr WORD kNoId = 0xFFFF;

// A tool bar button; its tooltip converted once, kept for the program's run.
ToolbarButton ToolButton(int image, WORD command, BYTE style, const char* tooltip) {
    // A deque keeps earlier strings in place when more are pushed, so each stored tooltip pointer
    // stays valid. A vector could move them when it grows.
    static std::deque<std::string> tooltips;
    ToolbarButton b;
    b.button.iBitmap = image;
    b.button.idCommand = command;
    // Every button starts enabled.
    b.button.fsState = TBSTATE_ENABLED;
    b.button.fsStyle = style;
    // Without a tooltip, nothing is converted or stored.
    if (tooltip) {
        tooltips.push_back(platform::Utf8ToCp932(tooltip));
        b.tooltip = tooltips.back().c_str();
    }
    return b;
}

// A menu from rows of (id, text): id 0 is a separator, a row with a sub-menu
// builder appends that sub-menu under the text.
struct MenuRow {
    // Command id. 0 marks a separator unless sub is set.
    WORD id;
    const char* text;
    // When set, this builder is called while the row is appended, and its menu becomes the row's
    // sub-menu.
    HMENU (*sub)() = nullptr;
};

// sub is checked before id, so rows that have id 0 and a builder, as in the edit menu, become
// sub-menus rather than separators.
HMENU BuildPopup(std::initializer_list<MenuRow> rows) {
    HMENU menu = CreatePopupMenu();
    for (const MenuRow& r : rows) {
        if (r.sub)
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(r.sub()), platform::Utf8ToCp932(r.text).c_str());
        else if (r.id == 0)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING, r.id, platform::Utf8ToCp932(r.text).c_str());
    }
    return menu;
}

// Takes no arguments, matching MenuRow::sub, so it can be named in a row and runs only when that
// row is appended.
HMENU PaletteChoice() {
    return BuildPopup({{kCmdChipMode, "マップチップ(&M)"}, {kCmdEventMode, "イベント(&E)"}});
}

HMENU ClearChoice() {
    return BuildPopup({{kCmdClearChips, "全てのマップチップをクリア(&M)"}, {kCmdClearEvents, "全てのイベントをクリア(&V)"}});
}

HMENU BuildEditorMenu() {
    // The top bar comes from CreateMenu; each popup is built first and then appended under its
    // title.
    HMENU bar = CreateMenu();
    auto append = [bar](HMENU sub, const char* text) {
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), platform::Utf8ToCp932(text).c_str());
    };
    // {0, nullptr} is a separator; its null text is never converted, because BuildPopup converts
    // text only for sub-menus and strings.
    append(BuildPopup({{kCmdSave, "上書き保存(&S)\tCtrl+S"}, {0, nullptr}, {kCmdExit, "終了(&E)"}}), "ファイル(&F)");
    // Text after a tab is shown as the shortcut column; that text alone binds no key.
    append(BuildPopup({{kCmdUndo, "元に戻す(&U)\tCtrl+Z"},
                       {kCmdRedo, "やり直し(&R)\tCtrl+Y"},
                       {0, nullptr},
                       {0, "パレット変更(&P)", &PaletteChoice},
                       {0, "配置データのクリア(&C)", &ClearChoice}}),
           "編集(&E)");
    append(BuildPopup({{kCmdSettings, "ワールドマップの設定(&W)"}}), "設定(&S)");
    return bar;
}

HMENU BuildPopupMenu() {
    HMENU bar = CreateMenu();
    // The popup is wrapped as the only entry of a menu bar, so it is that bar's sub-menu 0.
    HMENU popup = BuildPopup({{kCmdEdit, "編集"},
                              {0, nullptr},
                              {kCmdCut, "切り取り"},
                              {kCmdCopy, "コピー"},
                              {kCmdPaste, "貼り付け"},
                              {0, nullptr},
                              {kCmdNewEvent, "新規作成"},
                              {kCmdDelete, "削除"}});
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), platform::Utf8ToCp932("メニュー").c_str());
    return bar;
}

platform::DialogTemplate EditorTemplate() {
    platform::DialogTemplate t;
    t.id = kEditorDialogId;
    t.caption = "ワールドマップ";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    t.cx = 427;
    t.cy = 300;
    // The draw area fills the whole 427 x 300 client in dialog units.
    t.items = {
        {"STATIC", "", kDrawAreaId, SS_BITMAP, 0, 0, 427, 300},
        {"SCROLLBAR", "", kHScrollId, SBS_HORZ, 0, 0, 10, 10},
        {"SCROLLBAR", "", kVScrollId, SBS_VERT, 0, 0, 10, 10},
    };
    return t;
}

platform::DialogTemplate ChipPaletteTemplate() {
    platform::DialogTemplate t;
    t.id = kChipPaletteDialogId;
    t.caption = "マップチップパレット";
    // Has the same frame bits as the style the chip palette passes to SetClientLayout, with no
    // system menu and no DS_SETFONT.
    t.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    t.cx = 107;
    t.cy = 300;
    t.items = {
        {"STATIC", "", kDrawAreaId, SS_BITMAP, 0, 0, 107, 300},
        {"SCROLLBAR", "", kVScrollId, SBS_VERT, 0, 0, 10, 10},
    };
    return t;
}

platform::DialogTemplate EventPaletteTemplate() {
    platform::DialogTemplate t;
    t.id = kEventPaletteDialogId;
    t.caption = "イベントパレット";
    // Without WS_SYSMENU, the caption has no close box.
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.cx = 150;
    t.cy = 250;
    t.items = {
        {"BUTTON", "配置済みなら編集", kIdEditWhenPlaced, kCheck, 7, 5, 136, 10},
        {"BUTTON", "配置直前に編集", kIdEditBeforePlacing, kCheck, 7, 17, 136, 10},
        {"BUTTON", "ワールド番号を自動で振り分け", kIdAutoNumber, kCheck, 7, 29, 136, 10},
        {"BUTTON", "イベント一覧(テンプレート)", kIdTemplateGroup, BS_GROUPBOX, 4, 42, 142, 204},
        {"LISTBOX", "", kIdTemplateList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL, 9, 54, 132, 150},
        {"BUTTON", "挿入", kIdInsert, kPush, 9, 208, 40, 14},
        {"BUTTON", "編集", kIdEditTemplate, kPush, 55, 208, 40, 14},
        {"BUTTON", "削除", kIdDelete, kPush, 101, 208, 40, 14},
        {"BUTTON", "ﾃﾞｰﾀ数", kIdTemplateCount, kPush, 9, 226, 40, 14},
    };
    return t;
}

platform::DialogTemplate EventDialogTemplate() {
    platform::DialogTemplate t;
    t.id = kEventDialogId;
    t.caption = "イベント";
    // DS_MODALFRAME with WS_SYSMENU gives a modal frame that can be closed. DS_SETFONT makes the
    // sizes follow the dialog font.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 400;
    t.cy = 290;
    // Each UPDOWN_CLASSA item sits just right of its edit box. UDS_SETBUDDYINT makes it write its
    // value into its buddy window as text.
    t.items = {
        {"STATIC", "イベント名", kNoId, 0, 7, 9, 40, 10},
        {"EDIT", "", kIdEventName, kEdit, 50, 7, 100, 14},
        {"LISTBOX", "", kIdPageList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL, 7, 28, 90, 220},
        {"BUTTON", "挿入", kIdPageInsert, kPush, 7, 250, 42, 14},
        {"BUTTON", "削除", kIdPageDelete, kPush, 55, 250, 42, 14},
        {"BUTTON", "ページデータ", kNoId, BS_GROUPBOX, 103, 24, 290, 242},
        {"STATIC", "イベントタイプ", kNoId, 0, 110, 38, 56, 10},
        {"COMBOBOX", "", kIdType, kCombo, 170, 36, 70, 60},
        {"STATIC", "グラフィック", kNoId, 0, 250, 38, 50, 10},
        {"COMBOBOX", "", kIdPicture, kCombo, 300, 36, 40, 120},
        {"STATIC", "", kIdPreview, SS_BITMAP, 350, 32, 22, 22},
        {"STATIC", "ワールド番号", kNoId, 0, 110, 58, 56, 10},
        {"EDIT", "", kIdWorldNumber, kNumber, 170, 56, 40, 14},
        {UPDOWN_CLASSA, "", kIdWorldNumberSpin, UDS_SETBUDDYINT, 210, 56, 10, 14},
        {"STATIC", "※「0」なら番号なし（最初からクリアされた状態）", kNoId, 0, 224, 58, 166, 10},
        {"STATIC", "ワールド名", kNoId, 0, 110, 76, 56, 10},
        {"EDIT", "", kIdWorldName, kEdit, 170, 74, 120, 14},
        {"STATIC", "開始ステージ", kNoId, 0, 110, 94, 56, 10},
        {"EDIT", "", kIdStartStage, kEdit, 170, 92, 170, 14},
        {"BUTTON", "参照", kIdBrowseStage, kPush, 344, 92, 40, 14},
        {"BUTTON", "クリアしなくても通行可能", kIdPassUncleared, kCheck, 110, 112, 130, 10},
        {"BUTTON", "クリア後でもプレイ可能", kIdPlayAfterClear, kCheck, 250, 112, 130, 10},
        {"STATIC", "ゲームクリア", kNoId, 0, 110, 128, 56, 10},
        {"COMBOBOX", "", kIdGameClear, kCombo, 170, 126, 120, 60},
        {"BUTTON", "出現条件", kNoId, BS_GROUPBOX, 108, 144, 280, 66},
        {"EDIT", "", kIdCondWorld, kNumber, 114, 156, 36, 14},
        {UPDOWN_CLASSA, "", kIdCondWorldSpin, UDS_SETBUDDYINT, 150, 156, 10, 14},
        {"STATIC", "をクリアする　※「0」なら常に出現", kNoId, 0, 164, 158, 150, 10},
        {"COMBOBOX", "", kIdCondVar, kCombo, 114, 174, 110, 200},
        {"BUTTON", "_", kIdRenameCondVar, kPush, 226, 174, 10, 14},
        {"EDIT", "", kIdCondValue, kEdit, 240, 174, 50, 14},
        {UPDOWN_CLASSA, "", kIdCondValueSpin, UDS_SETBUDDYINT, 290, 174, 10, 14},
        {"COMBOBOX", "", kIdCompare, kCombo, 304, 174, 80, 120},
        {"STATIC", "トータルスコアが", kNoId, 0, 114, 194, 64, 10},
        {"EDIT", "", kIdScore, kEdit, 180, 192, 50, 14},
        {UPDOWN_CLASSA, "", kIdScoreSpin, UDS_SETBUDDYINT, 230, 192, 10, 14},
        {"STATIC", "以上", kNoId, 0, 244, 194, 20, 10},
        {"BUTTON", "バリエーション", kIdVariation, kCheck, 110, 216, 80, 10},
        {"COMBOBOX", "", kIdVariationVar, kCombo, 110, 230, 110, 200},
        {"BUTTON", "_", kIdRenameVariationVar, kPush, 222, 230, 10, 14},
        {"STATIC", "＝", kNoId, 0, 236, 232, 10, 10},
        {"EDIT", "", kIdVariationValue, kEdit, 248, 230, 50, 14},
        {UPDOWN_CLASSA, "", kIdVariationValueSpin, UDS_SETBUDDYINT, 298, 230, 10, 14},
        {"STATIC",
         "☆ワールド開始前にコモン変数を変更する。例えば、コモン変数「難易度」を変えてノーマルとハードを別のワールドとして出したいときなどに利用する",
         kNoId, 0, 110, 246, 280, 18},
        {"BUTTON", "OK", 1000, WS_TABSTOP | BS_DEFPUSHBUTTON, 286, 270, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", 1001, kPush, 343, 270, 50, 14},
    };
    return t;
}

platform::DialogTemplate SettingsTemplate() {
    platform::DialogTemplate t;
    t.id = kSettingsDialogId;
    t.caption = "ワールドマップの設定";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 240;
    t.cy = 150;
    // Controls are created in table order, so the tab order follows this list rather than the ids.
    t.items = {
        {"STATIC", "横幅", kNoId, 0, 7, 9, 40, 10},
        {"EDIT", "", kIdWidth, kNumber, 50, 7, 36, 14},
        {UPDOWN_CLASSA, "", kIdWidthSpin, UDS_SETBUDDYINT, 86, 7, 10, 14},
        {"STATIC", "縦幅", kNoId, 0, 110, 9, 40, 10},
        {"EDIT", "", kIdHeight, kNumber, 150, 7, 36, 14},
        {UPDOWN_CLASSA, "", kIdHeightSpin, UDS_SETBUDDYINT, 186, 7, 10, 14},
        {"STATIC", "初期位置 X", kNoId, 0, 7, 29, 40, 10},
        {"EDIT", "", kIdStartX, kNumber, 50, 27, 36, 14},
        {UPDOWN_CLASSA, "", kIdStartXSpin, UDS_SETBUDDYINT, 86, 27, 10, 14},
        {"STATIC", "初期位置 Y", kNoId, 0, 110, 29, 40, 10},
        {"EDIT", "", kIdStartY, kNumber, 150, 27, 36, 14},
        {UPDOWN_CLASSA, "", kIdStartYSpin, UDS_SETBUDDYINT, 186, 27, 10, 14},
        {"STATIC", "背景色", kNoId, 0, 7, 51, 40, 10},
        {"EDIT", "", kIdBackColour, kNumber, 50, 49, 36, 14},
        {UPDOWN_CLASSA, "", kIdBackColourSpin, UDS_SETBUDDYINT, 86, 49, 10, 14},
        {"STATIC", "", kIdColourPreview, SS_BITMAP, 104, 46, 22, 22},
        {"BUTTON", "背景画像を使用する", kIdUseBackImage, kCheck, 7, 74, 120, 10},
        {"STATIC", "背景画像", kNoId, 0, 7, 91, 40, 10},
        {"EDIT", "", kIdBackImage, kEdit, 50, 89, 136, 14},
        {"BUTTON", "参照", kIdBrowseBackImage, kPush, 190, 89, 40, 14},
        {"STATIC", "※背景色→背景画像の順で表示されます。", kNoId, 0, 7, 110, 226, 10},
        {"BUTTON", "OK", 1000, WS_TABSTOP | BS_DEFPUSHBUTTON, 126, 129, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", 1001, kPush, 183, 129, 50, 14},
    };
    return t;
}

}  // namespace

const std::vector<ToolbarButton>& FileButtons() {
    // The vector is built in a lambda on the first call only and returned by reference after that.
    static const std::vector<ToolbarButton> buttons = [] {
        ToolbarButton separator;
        // Only the separator's style is set; its other fields keep ToolbarButton's defaults.
        separator.button.fsStyle = TBSTYLE_SEP;
        return std::vector<ToolbarButton>{
            ToolButton(kStdFileSave, kCmdSave, TBSTYLE_BUTTON, "上書き保存"), separator,
            ToolButton(kStdUndo, kCmdUndo, TBSTYLE_BUTTON, "元に戻す"),
            ToolButton(kStdRedo, kCmdRedo, TBSTYLE_BUTTON, "やり直し"),   separator,
        };
    }();
    return buttons;
}

const std::vector<ToolbarButton>& PaletteButtons() {
    // TBSTYLE_CHECK with TBSTYLE_GROUP makes the two buttons a pair: pressing one releases the
    // other.
    constexpr BYTE kCheckGroup = TBSTYLE_CHECK | TBSTYLE_GROUP;
    // Images 0 and 1 index the palette bitmap, not the standard images FileButtons uses.
    static const std::vector<ToolbarButton> buttons = {
        ToolButton(0, kCmdChipButton, kCheckGroup, "マップチップパレット"),
        ToolButton(1, kCmdEventButton, kCheckGroup, "イベントパレット"),
    };
    return buttons;
}

void RegisterResources() {
    // The palettes call this in their constructors; call_once makes every later call do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterDialogTemplate(EditorTemplate());
        platform::RegisterDialogTemplate(ChipPaletteTemplate());
        platform::RegisterDialogTemplate(EventPaletteTemplate());
        platform::RegisterDialogTemplate(EventDialogTemplate());
        platform::RegisterDialogTemplate(SettingsTemplate());
        // Menus are registered as builder functions rather than built here.
        platform::RegisterMenuResource(kMenuId, &BuildEditorMenu);
        platform::RegisterMenuResource(kPopupMenuId, &BuildPopupMenu);
    });
}

}  // namespace world_map
