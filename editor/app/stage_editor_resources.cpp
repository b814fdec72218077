/*
 * Builds the stage editor window's resources in code: the dialog template, the menu bar, the
 * accelerator table, the three tool bar button groups, and the lists of command ids that are
 * enabled always or only with a stage open. RegisterResources hands the template, the menu builder
 * and the accelerator table to the platform layer under the header's ids. The button group
 * functions build static vectors on their first call. Texts are written as UTF-8 and converted to
 * code page 932 for the ANSI menu and tool bar calls.
 */
#include "editor/app/stage_editor_resources.h"

#include <deque>
#include <string>

#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/menu_bar.h"

namespace stage_editor {

// These lists drive the enabling in UpdateMenuStates and UpdateToolbarStates, and the stage-only
// lists also drive the command filter in OnCommand.
const std::vector<WORD> kAlwaysMenuItems = {kCmdNew,     kCmdOpen,          kCmdSaveCommonPalette,
                                            kCmdDatabase, kCmdWorldMap,     kCmdSystemSettings,
                                            kCmdProjectOptions, kCmdGameTestPlay, kCmdBitmapTool};
const std::vector<WORD> kStageMenuItems = {kCmdCloseStage,  kCmdSaveAs,         kCmdSave,           kCmdUndo,
                                           kCmdRedo,        kCmdBlockLayer,     kCmdCharaLayer,     kCmdItemLayer,
                                           kCmdClearBlocks, kCmdClearCharas,    kCmdClearItems,     kCmdStageSettings,
                                           kCmdLoadStagePalette, kCmdSaveStagePalette, kCmdStageOptions, kCmdTestPlay};
const std::vector<WORD> kAlwaysButtons = {kCmdNew, kCmdOpen, kCmdGameTestPlayButton};
const std::vector<WORD> kStageButtons = {kCmdSave,           kCmdUndo,           kCmdRedo,          kCmdBlockLayerButton,
                                         kCmdCharaLayerButton, kCmdItemLayerButton, kCmdTestPlayButton};

const char* const kLayerButtonBitmap = "e_bmp\\ToolBar_Palette.bmp";
const char* const kTestPlayButtonBitmap = "e_bmp\\ToolBar_TestPlay.bmp";

namespace {

// Indices of the common controls' small standard images.
constexpr int kStdUndo = 3;
constexpr int kStdRedo = 4;
constexpr int kStdFileNew = 6;
constexpr int kStdFileOpen = 7;
constexpr int kStdFileSave = 8;

// Converted texts live as long as the program.
const char* Cp932(const char* utf8) {
    // A deque is used because push_back never moves the strings already stored, so earlier
    // returned pointers stay valid; each call adds a new entry, even for text that was converted
    // before.
    static std::deque<std::string> texts;
    texts.push_back(platform::Utf8ToCp932(utf8));
    return texts.back().c_str();
}

ToolbarButton Button(int image, WORD command, BYTE style, const char* tooltip) {
    ToolbarButton b;
    b.button.iBitmap = image;
    b.button.idCommand = command;
    b.button.fsState = TBSTATE_ENABLED;
    b.button.fsStyle = style;
    // A null tooltip stays null with no conversion.
    b.tooltip = tooltip ? Cp932(tooltip) : nullptr;
    return b;
}

ToolbarButton Separator() {
    ToolbarButton b;
    b.button.fsStyle = TBSTYLE_SEP;
    return b;
}

struct Item {
    WORD id;  // 0: a separator
    const char* text;
};

HMENU Popup(std::initializer_list<Item> items) {
    HMENU menu = CreatePopupMenu();
    for (const Item& i : items) {
        if (i.id == 0)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING, i.id, platform::Utf8ToCp932(i.text).c_str());
    }
    return menu;
}

void AppendPopup(HMENU menu, HMENU sub, const char* text) {
    // With MF_POPUP the submenu handle goes in the id argument.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), platform::Utf8ToCp932(text).c_str());
}

// Text after a tab in each item is the shortcut shown at the right of the menu. The Edit popup
// holds undo and redo, a separator, and then two nested submenus, for layer change and clearing.
HMENU BuildMenu() {
    HMENU bar = CreateMenu();
    AppendPopup(bar,
                Popup({{kCmdNew, "ステージの新規作成(&N)\tCtrl+N"},
                       {kCmdOpen, "ステージを開く(&O)\tCtrl+O"},
                       {kCmdCloseStage, "ステージを閉じる(&C)"},
                       {0, nullptr},
                       {kCmdSave, "コモンパレットの上書き保存＆ステージの上書き保存(&S)\tCtrl+S"},
                       {kCmdSaveAs, "コモンパレットの上書き保存＆ステージの新規保存(&A)"},
                       {kCmdSaveCommonPalette, "コモンパレットの上書き保存(&B)"}}),
                "ファイル(&F)");
    HMENU edit = Popup({{kCmdUndo, "元に戻す(&U)\tCtrl+Z"}, {kCmdRedo, "やり直し(&R)\tCtrl+Y"}, {0, nullptr}});
    AppendPopup(edit, Popup({{kCmdBlockLayer, "ブロック(&B)"}, {kCmdCharaLayer, "キャラ(&C)"}, {kCmdItemLayer, "アイテム(&I)"}}),
                "パレット変更(&P)");
    AppendPopup(edit,
                Popup({{kCmdClearAll, "全ての配置データをクリア(&A)"},
                       {kCmdClearBlocks, "全てのブロックをクリア(&B)"},
                       {kCmdClearCharas, "全てのキャラをクリア(&C)"},
                       {kCmdClearItems, "全てのアイテムをクリア(&I)"}}),
                "配置データのクリア(&C)");
    AppendPopup(bar, edit, "編集(&E)");
    AppendPopup(bar,
                Popup({{kCmdShowCommonPalettes, "コモンパレット(&C)"},
                       {kCmdShowStagePalettes, "ステージパレット(&S)"},
                       {kCmdShowGroupStrip, "グループ情報(&G)"}}),
                "表示(&V)");
    AppendPopup(bar,
                Popup({{kCmdStageSettings, "ステージの設定(&E)"},
                       {0, nullptr},
                       {kCmdLoadStagePalette, "ステージパレットの読み込み(&L)"},
                       {kCmdSaveStagePalette, "ステージパレットの保存(&A)"},
                       {0, nullptr},
                       {kCmdStageOptions, "ステージオプション(&O)"}}),
                "ステージ(&S)");
    AppendPopup(bar,
                Popup({{kCmdDatabase, "データベース(&D)"},
                       {kCmdWorldMap, "ワールドマップ(&W)"},
                       {kCmdSystemSettings, "システム(&S)"},
                       {0, nullptr},
                       {kCmdProjectOptions, "プロジェクトオプション(&O)"}}),
                "プロジェクト(&P)");
    AppendPopup(bar,
                Popup({{kCmdTestPlay, "テストプレイ(&T)\tF5 or Ctrl+T"},
                       {kCmdGameTestPlay, "ゲーム全体のテストプレイ(&G)\tF7 or Ctrl+G"}}),
                "テストプレイ(&T)");
    AppendPopup(bar, Popup({{kCmdBitmapTool, "ビットマップ変換ツール(&B)"}}), "その他(&O)");
    return bar;
}

std::vector<ACCEL> AccelTable() {
    // Accelerators send their own Key ids, which OnCommand routes to the same cases as the menu
    // items. The list-edit, range and space ids reach its default case there.
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
    return {
        {kCtrl, 'X', kCmdListCut},       {kCtrl, 'C', kCmdListCopy},       {kCtrl, 'V', kCmdListPaste},
        {kCtrl, 'I', kCmdListInsert},    {FVIRTKEY, VK_DELETE, kCmdListDelete}, {kCtrl, 'N', kCmdNewKey},
        {kCtrl, 'O', kCmdOpenKey},       {kCtrl, 'S', kCmdSaveKey},        {kCtrl, 'T', kCmdTestPlayKey},
        {kCtrl, 'G', kCmdGameTestPlayKey}, {kCtrl, 'D', kCmdRangeKey},     {kCtrl, 'Y', kCmdRedoKey},
        {kCtrl, 'Z', kCmdUndoKey},       {FVIRTKEY, VK_F5, kCmdTestPlayF5}, {FVIRTKEY, VK_SPACE, kCmdSpaceKey},
    };
}

platform::DialogTemplate DialogTemplate() {
    platform::DialogTemplate t;
    t.id = kDialogId;
    // The caption starts empty; OnInitDialog sets it through UpdateTitle.
    t.caption = "";
    // The style matches the one the window constructor passes to SetClientLayout.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    t.cx = 427;
    t.cy = 300;
    t.items = {
        {"STATIC", "", kDrawAreaId, SS_BITMAP, 0, 0, 427, 300},
        {"SCROLLBAR", "", kHScrollId, SBS_HORZ, 0, 0, 10, 10},
        {"SCROLLBAR", "", kVScrollId, SBS_VERT, 0, 0, 10, 10},
    };
    return t;
}

}  // namespace

const std::vector<ToolbarButton>& FileButtons() {
    // Built once on first use. Separators split the file buttons from undo and redo, and undo and
    // redo from the groups added after.
    static const std::vector<ToolbarButton> buttons = {
        Button(kStdFileNew, kCmdNew, TBSTYLE_BUTTON, "新規作成"),
        Button(kStdFileOpen, kCmdOpen, TBSTYLE_BUTTON, "開く"),
        Button(kStdFileSave, kCmdSave, TBSTYLE_BUTTON, "上書き保存"),
        Separator(),
        Button(kStdUndo, kCmdUndo, TBSTYLE_BUTTON, "元に戻す"),
        Button(kStdRedo, kCmdRedo, TBSTYLE_BUTTON, "やり直し"),
        Separator(),
    };
    return buttons;
}

const std::vector<ToolbarButton>& LayerButtons() {
    // Check-style buttons in one group act like radio buttons, so pressing one layer button
    // releases the others; images 0 to 2 index into the layer bitmap.
    constexpr BYTE kCheckGroup = TBSTYLE_CHECK | TBSTYLE_GROUP;
    static const std::vector<ToolbarButton> buttons = {
        Button(0, kCmdBlockLayerButton, kCheckGroup, "ブロックパレット"),
        Button(1, kCmdCharaLayerButton, kCheckGroup, "キャラパレット"),
        Button(2, kCmdItemLayerButton, kCheckGroup, "アイテムパレット"),
    };
    return buttons;
}

const std::vector<ToolbarButton>& TestPlayButtons() {
    static const std::vector<ToolbarButton> buttons = {
        Button(0, kCmdTestPlayButton, TBSTYLE_BUTTON, "テストプレイ"),
        Button(1, kCmdGameTestPlayButton, TBSTYLE_BUTTON, "ゲーム全体のテストプレイ"),
    };
    return buttons;
}

// Called from every window constructor, so the same ids are registered again each time a window is
// built.
void RegisterResources() {
    platform::RegisterDialogTemplate(DialogTemplate());
    platform::RegisterMenuResource(kMenuId, &BuildMenu);
    platform::RegisterAcceleratorTable(kAccelId, AccelTable());
}

}  // namespace stage_editor
