/*
 * Builds and runs the new-stage dialog. Its template is registered once in code, and its three
 * inputs are bound to editor-configuration fields. OK hands control to CreateStage, which first
 * saves the controls into the configuration. It then reads the template stage and, when chosen,
 * the stage palette file into local cStageData objects. Only after every read succeeds does it
 * free the undo history, fill the palettes from the chosen source, normalize the stage and copy it
 * into CurrentStage. A progress window stays up during the work, and each failure path closes it
 * before its error box.
 */
#include "editor/app/new_stage_dialog.h"

#include <array>
#include <mutex>

#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/model/palette_inherit.h"
#include "editor/model/stage_files.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/window/file_dialogs.h"
#include "game/records/project_paths.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"

namespace {

// Longest text the two path edits accept, handed to each edit's SetParam.
constexpr int kPathChars = 260;
// Id given to every static label in the template, so only the edits, the combo and the buttons
// carry distinct ids.
constexpr WORD kIdLabel = 0xFFFF;

// Paths are held in code page 932; error boxes get them converted to UTF-8.
std::string Shown(const std::string& path) { return platform::Cp932ToUtf8(path); }

// Stage palettes made from the common palette: entry 0 empty, the others
// inheriting as the project wants a new stage-palette entry to.
template <class T>
void CopyCommon(std::vector<T>& palette, const std::vector<T>& common, int type) {
    // Starting from a full copy gives the stage palette as many entries as the common one; an
    // empty common palette stays empty and nothing else is done.
    palette = common;
    if (palette.empty()) return;
    // Entry 0 is not copied but reset to a default record.
    palette[0] = T{};
    // The project's stage default kind for this layer type is read once; each entry from 1 on then
    // gets SetInherit with its own index, so entry 5 is set with index 5.
    const int kind = PrjOption.m_nDefKind[kCtxStage][type];
    for (std::size_t i = 1; i < palette.size(); ++i)
        SetInherit(&palette[i], type, kind, static_cast<int>(i), PrjOption.m_bbDefInherit[kCtxStage][type]);
}

}  // namespace

// The texts are built once into a static array, and the pointer table points into it, so the
// returned pointers stay valid for the rest of the run. The order matches NewStagePaletteSource
// values 0 to 3, and the empty string ends the list for the combo.
const char* const* NewStagePaletteSources() {
    static const std::array<std::string, 4> texts = {
        platform::Utf8ToCp932("上記ステージのパレットをそのまま使用"),
        platform::Utf8ToCp932("データなし"),
        platform::Utf8ToCp932("コモンパレットをコピー"),
        platform::Utf8ToCp932("ステージパレットファイルからコピー"),
    };
    static const char* const table[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), ""};
    return table;
}

void RegisterNewStageDialog() {
    // call_once keeps repeated dialog construction from registering the template more than once.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::DialogTemplate t;
        t.id = kIdNewStageDialog;
        t.caption = "ステージの新規作成";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 300;
        t.cy = 150;
        // Each item gives class, text, id, extra style, x, y, width and height; OK and Cancel
        // carry ids 1000 and 1001, which OnCommand matches directly.
        t.items = {
            {"STATIC",
             "コピーするステージファイルのパス（テンプレート）\n※実際に読み込まれるファイルは、最も新しいバージョン（同名ファイル"
             "の中で拡張子の最後の番号が最も大きいもの）になります。",
             kIdLabel, 0, 7, 7, 286, 26},
            {"EDIT", "", kIdNewStageTemplate, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 35, 240, 14},
            {"BUTTON", "参照", kIdNewStageTemplateBrowse, WS_TABSTOP | BS_PUSHBUTTON, 250, 35, 43, 14},
            {"STATIC", "ステージパレット", kIdLabel, 0, 7, 57, 80, 10},
            {"COMBOBOX", "", kIdNewStagePaletteSource, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 90, 55, 157, 14},
            {"STATIC", "ステージパレットファイルのパス", kIdLabel, 0, 7, 76, 200, 10},
            {"EDIT", "", kIdNewStagePaletteFile, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 88, 240, 14},
            {"BUTTON", "参照", kIdNewStagePaletteBrowse, WS_TABSTOP | BS_PUSHBUTTON, 250, 88, 43, 14},
            {"BUTTON", "OK", 1000, WS_TABSTOP | BS_DEFPUSHBUTTON, 178, 129, 55, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", 1001, WS_TABSTOP | BS_PUSHBUTTON, 238, 129, 55, 14},
        };
        platform::RegisterDialogTemplate(t);
    });
}

cNewStageDialog::cNewStageDialog(cStageEditorWindow* owner, cWindowGroup* group) : stageWindow(owner) {
    DialogClass<cNewStageDialog>::Attach(this);
    // The template must be registered before Setup, which names it by kIdNewStageDialog.
    RegisterNewStageDialog();
    Setup(kIdNewStageDialog, owner, 1, group);
}

cNewStageDialog::~cNewStageDialog() {
    // The window is destroyed while this object is still attached, and only then detached.
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    DialogClass<cNewStageDialog>::Detach(this);
}

// Any result other than 1, such as Cancel, closing or a failed CreateStage, is reported as 0.
int cNewStageDialog::Run() { return DoModal(4) == 1 ? 1 : 0; }

void cNewStageDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    // One CtrlTextParam serves both edits: each AddCtrl takes it before SetParam refills it for
    // the next edit.
    CtrlTextParam text;
    cCtrlText::SetParam(text, kIdNewStageTemplate, &EditConfig.m_strNewStageTemplate, kPathChars, 0);
    AddCtrl(templateEdit, text);
    cCtrlCombo<int>::Param combo;
    cCtrlCombo<int>::SetParam(combo, kIdNewStagePaletteSource, &EditConfig.m_nNewStagePaletteMode,
                              NewStagePaletteSources(), 0);
    AddCtrl(sourceCombo, combo);
    cCtrlText::SetParam(text, kIdNewStagePaletteFile, &EditConfig.m_strNewStagePaletteFile, kPathChars, 0);
    AddCtrl(paletteEdit, text);
    // LoadControls puts the configuration values into the controls first, because UpdateEnabled
    // reads the combo's value; ready is set last so OnCommand's UpdateEnabled only runs after
    // setup.
    LoadControls();
    UpdateEnabled();
    ready = 1;
}

void cNewStageDialog::UpdateEnabled() {
    // Before the combo exists its hWnd is null, and both palette-file controls are then disabled.
    const BOOL file = sourceCombo.hWnd && sourceCombo.GetValue() == kNewStagePaletteFile;
    for (WORD id : {kIdNewStagePaletteFile, kIdNewStagePaletteBrowse})
        if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, file);
}

void cNewStageDialog::Browse(cCtrlText& edit, const char* folder, const char* title, const char* label,
                             const char* pattern, const char* ext) {
    char chosen[kPathBuffer] = {};
    const std::string filter = FileDialogFilter(label, pattern);
    // A cancelled file dialog returns before the edit is touched.
    if (!OpenFileDlg(hWnd, chosen, kPathBuffer, folder, platform::Utf8ToCp932(title).c_str(), filter.c_str(), ext, 0,
                     nullptr))
        return;
    std::string path = chosen;
    // A file on another drive than the project is not taken.
    if (!ToRelativePath(path)) return;
    edit.SetString(path);
}

void cNewStageDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base handler runs first; after any command UpdateEnabled re-reads the combo, so picking
    // the palette-file source enables its field at once.
    cDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case kIdNewStageTemplateBrowse:
            if (HIWORD(wParam) == BN_CLICKED)
                Browse(templateEdit, "data\\brek\\", "ステージの選択", "StageFile ( *.brek_* )", "*.brek_*", "brek_*");
            break;
        case kIdNewStagePaletteBrowse:
            if (HIWORD(wParam) == BN_CLICKED)
                Browse(paletteEdit, "data\\zufa\\", "ステージパレットの選択", "PaletteFile ( *.zufa )", "*.zufa", "zufa");
            break;
        case 1001:
            End(0);
            break;
        case 1000:
            // OK ends the dialog with CreateStage's result, so a declined confirmation or a failed
            // read also closes it, with 0.
            End(CreateStage());
            break;
        default:
            break;
    }
    if (ready && hWnd) UpdateEnabled();
}

LRESULT cNewStageDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = DefProc(hwnd, msg, wParam, lParam);
    // The caption's close box ends the dialog with 0, like Cancel.
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return handled;
}

int cNewStageDialog::CreateStage() {
    // Confirmation is asked only while a stage is open; a No returns before anything is saved.
    if (StageEditState.m_bStageOpen &&
        MessageBoxA(hWnd, "現在のステージは破棄されます。\n新規作成しますか？\n", "新規作成の確認", MB_YESNO) != IDYES)
        return 0;
    // SaveControls writes the fields into EditConfig, and the values used below are copied from
    // there.
    SaveControls();
    const std::string templatePath = EditConfig.m_strNewStageTemplate;
    const std::string paletteFile = EditConfig.m_strNewStagePaletteFile;
    const int source = EditConfig.m_nNewStagePaletteMode;
    ProgressWindow(this, Group(), "ステージを作成しています...", "ステージの新規作成", this, 1, 1);
    // Each failure closes the progress window before its error box and returns 0, leaving
    // CurrentStage untouched.
    auto fail = [](const char* format, const std::string& path) {
        CloseProgressWindow();
        ErrBoxF(format, Shown(path).c_str());
        return 0;
    };

    // Everything is read aside first: a file that cannot be read leaves the
    // open stage and its undo history as they were.
    cStageData palettes;
    // The palette file is read only for that source, and only its three palette lists are used
    // later.
    if (source == kNewStagePaletteFile) {
        if (paletteFile.empty() || !platform::FileExists(paletteFile) || platform::IsDirectory(paletteFile))
            return fail("ステージパレットファイル %s が見つかりません！", paletteFile);
        if (!LoadStagePalette(palettes, paletteFile.c_str(), StripCROnRead))
            return fail("ステージパレットファイル %s の読み込みに失敗しました！", paletteFile);
    }
    cStageData stage;
    if (!templatePath.empty()) {
        std::string found;
        // The template is resolved to its newest version with the stage extension; the loaded
        // path, not the template, names the file in a read error.
        if (!FindVersionedFile(found, templatePath, FileExtTable[kExtStage]))
            return fail("ステージファイル %s が見つかりません！", templatePath);
        if (!stage.Load(found.c_str())) return fail("ステージファイル %s の読み込みに失敗しました！", found);
    } else {
        // With no template the default stage is used; it is normalized again after its palettes
        // are set.
        stage.SetDefaults();
        stage.Normalize();
    }

    // The undo history is freed only after all reads have succeeded: through the stage window when
    // there is one, otherwise on the edit state directly.
    if (stageWindow)
        stageWindow->FreeUndo();
    else
        StageEditState.FreeUndo();
    // kNewStageTemplatePalettes and any unknown value fall to default and keep the palettes the
    // stage was loaded or made with.
    switch (source) {
        case kNewStageNoPalettes:
            // Each list is cut to a single default entry 0.
            stage.m_vPaletteBlock.assign(1, cEdBlock{});
            stage.m_vPaletteChara.assign(1, cEdChara{});
            stage.m_vPaletteItem.assign(1, cEdItem{});
            break;
        case kNewStageCommonPalettes: {
            StagePaletteScope scope(stage);
            CopyCommon(stage.m_vPaletteBlock, CommonPalette.m_vBlock, kLayerBlock);
            CopyCommon(stage.m_vPaletteChara, CommonPalette.m_vChara, kLayerChara);
            CopyCommon(stage.m_vPaletteItem, CommonPalette.m_vItem, kLayerItem);
            break;
        }
        case kNewStagePaletteFile:
            stage.m_vPaletteBlock = std::move(palettes.m_vPaletteBlock);
            stage.m_vPaletteChara = std::move(palettes.m_vPaletteChara);
            stage.m_vPaletteItem = std::move(palettes.m_vPaletteItem);
            break;
        default:
            break;
    }
    {
        StagePaletteScope scope(stage);
        // After the palettes change, the stage is normalized again in the same kind of scope as
        // the common-palette copy.
        stage.Normalize();
    }
    // Only here is the open stage replaced; the cleared path leaves the new stage without a file
    // name.
    CurrentStage = stage;
    StageEditState.m_bStageOpen = 1;
    StageEditState.m_strPath.clear();
    // Saving the configuration keeps the dialog's inputs for next time.
    EditConfig.Save(ProjectPathTable[kPathEditConfig]);
    CloseProgressWindow();
    return 1;
}
