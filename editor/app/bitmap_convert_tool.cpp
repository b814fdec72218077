/*
 * Runs a modal dialog that converts a list of bitmap files with ConvertBitmapFile. Its check
 * boxes, number edits and output-folder text are bound straight to fields of EditConfig, so the
 * settings are kept there and read back at each conversion. The list control is tied to the paths
 * vector, which ConvertAll walks to convert each file. Files come in from the open-file dialog or
 * by dropping them on the list, and are turned into project-relative paths where possible. The
 * dialog template is registered once per process, before the first dialog is built from it.
 */
#include "editor/app/bitmap_convert_tool.h"

#include <list>
#include <mutex>

#include "editor/app/bitmap_convert.h"
#include "editor/app/project_load.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/folder_tools.h"
#include "editor/listctrl/list_instances.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/window/file_dialogs.h"
#include "engine/window/mem_dc.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"
#include "platform/win/menus.h"
#include "platform/win/message_box.h"

namespace {

constexpr int kListNumber = 28;

// Copies the configuration's int flags into options; any nonzero flag counts as on.
BitmapConvertOptions OptionsOf(const cEditConfig& c) {
    BitmapConvertOptions o;
    o.useTransparent = c.m_nBmpUseTransparent != 0;
    o.transparent = c.m_nBmpTransparentColour;
    o.replaceLine = c.m_nBmpReplaceLine != 0;
    o.lineIn = c.m_nBmpLineIn;
    o.lineOut = c.m_nBmpLineOut;
    return o;
}

}  // namespace

void RegisterBitmapToolDialog() {
    // call_once makes sure the template is registered only once, however many tools are
    // constructed.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::DialogTemplate t;
        t.id = kIdBitmapTool;
        t.caption = "ビットマップ変換ツール";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 280;
        t.cy = 262;
        const DWORD edit = WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
        const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
        // Each item gives the class, text, id, style, x, y, width and height in dialog units.
        // Labels and group boxes that nothing addresses use the id 0xFFFF.
        t.items = {
            {"STATIC",
             "任意のビットマップをTessalyで利用可能なビットマップに変換します。\n"
             "（「bmp\\palette2.bmp」の色番号0と16～207の中の近似色に置き換えます）\n"
             "対応ファイルは入出力ともに256色(8bit)のビットマップのみです。（256色→256色の変換のみ）",
             0xFFFF, 0, 7, 5, 266, 34},
            {"LISTBOX", "", kIdBmpList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 7, 42, 266, 70},
            {"BUTTON", "リストへ追加", kIdBmpAdd, WS_TABSTOP | BS_PUSHBUTTON, 7, 115, 70, 14},
            {"BUTTON", "リストのクリア", kIdBmpClear, WS_TABSTOP | BS_PUSHBUTTON, 82, 115, 70, 14},
            {"BUTTON", "入力側の（変換前の）透過色", 0xFFFF, BS_GROUPBOX, 7, 134, 130, 44},
            {"BUTTON", "透過色を使用している", kIdBmpUseTransparent, check, 13, 146, 110, 10},
            {"STATIC", "透過色の色番号", 0xFFFF, 0, 13, 161, 60, 10},
            {"EDIT", "", kIdBmpTransparent, edit, 78, 159, 30, 14},
            {UPDOWN_CLASSA, "", kIdBmpTransparentSpin, UDS_SETBUDDYINT, 108, 159, 10, 14},
            {"BUTTON", "線色の置換", 0xFFFF, BS_GROUPBOX, 143, 134, 130, 58},
            {"BUTTON", "線色を置換する", kIdBmpReplaceLine, check, 149, 146, 110, 10},
            {"STATIC", "線色の色番号", 0xFFFF, 0, 149, 160, 60, 10},
            {"STATIC", "入力", 0xFFFF, 0, 149, 174, 20, 10},
            {"EDIT", "", kIdBmpLineIn, edit, 170, 172, 26, 14},
            {UPDOWN_CLASSA, "", kIdBmpLineInSpin, UDS_SETBUDDYINT, 196, 172, 10, 14},
            {"STATIC", "→", 0xFFFF, 0, 208, 174, 8, 10},
            {"EDIT", "", kIdBmpLineOut, edit, 218, 172, 26, 14},
            {UPDOWN_CLASSA, "", kIdBmpLineOutSpin, UDS_SETBUDDYINT, 244, 172, 10, 14},
            {"STATIC", "出力 (10～15を推奨)", 0xFFFF, 0, 196, 160, 76, 10},
            {"BUTTON", "出力先のパス", 0xFFFF, BS_GROUPBOX, 7, 194, 266, 42},
            {"BUTTON", "入力と同じ（※上書きする）", kIdBmpOverwrite, check, 13, 205, 150, 10},
            {"EDIT", "", kIdBmpOutputFolder, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 13, 218, 200, 14},
            {"BUTTON", "参照", kIdBmpBrowse, WS_TABSTOP | BS_PUSHBUTTON, 218, 218, 48, 14},
            {"STATIC", "※色番号10～15がTessalyにおける線色です。\n\r線色は、オプションモードでカラーが変更されても変化しません。",
             0xFFFF, 0, 7, 240, 200, 20},
            {"BUTTON", "変換！！", kIdBmpConvert, WS_TABSTOP | BS_DEFPUSHBUTTON, 213, 242, 60, 16},
        };
        platform::RegisterDialogTemplate(t);
    });
}

cBitmapConvertTool::cBitmapConvertTool(cWindow* parent, cWindowGroup* group)
    : cListDialog(kIdBitmapTool, parent, 1, group) {
    RegisterBitmapToolDialog();
    // Attaches this object so that dialog messages reach it; the destructor detaches it.
    DialogClass<cBitmapConvertTool>::Attach(this);
    storeOnChange = 1;
    cEditConfig& c = EditConfig;
    SizeCtrls(checks, 3);
    // Each control is bound to an EditConfig field. The three number edits are limited to 0 to 255
    // together with their spin buddies, which matches the range ConvertToProjectColours accepts.
    checks[0].SetParam(kIdBmpUseTransparent, &c.m_nBmpUseTransparent);
    checks[1].SetParam(kIdBmpReplaceLine, &c.m_nBmpReplaceLine);
    checks[2].SetParam(kIdBmpOverwrite, &c.m_nBmpOutputIsInput);
    SizeCtrls(edits, 3);
    edits[0].SetParam(kIdBmpTransparent, &c.m_nBmpTransparentColour, 0, 255, kIdBmpTransparentSpin, 1);
    edits[1].SetParam(kIdBmpLineIn, &c.m_nBmpLineIn, 0, 255, kIdBmpLineInSpin, 1);
    edits[2].SetParam(kIdBmpLineOut, &c.m_nBmpLineOut, 0, 255, kIdBmpLineOutSpin, 1);
    SizeCtrls(texts, 1);
    // The output folder text is limited to 260 characters.
    texts[0].SetParam(kIdBmpOutputFolder, &c.m_strBmpOutputFolder, 260, 0);
    // The list shows the paths vector and edits it, so ConvertAll sees what the user added or
    // cleared.
    SetInstanceDesc(list, kListNumber, nullptr, &paths, nullptr);
}

cBitmapConvertTool::~cBitmapConvertTool() { DialogClass<cBitmapConvertTool>::Detach(this); }

void cBitmapConvertTool::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cListDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddCtrls(edits);
    AddCtrls(texts);
    AddList(list);
    // The controls are first filled from EditConfig. UpdateEnabled then reads the same fields, and
    // ready is set only once the controls hold their values.
    LoadControls();
    // Drops on the list reach the tool.
    DragAcceptFiles(list.hWnd, TRUE);
    UpdateEnabled();
    ready = 1;
}

// Reads EditConfig rather than the controls. Each number edit is enabled only while its check box
// is on, and the folder box is greyed while the tool writes over its inputs.
void cBitmapConvertTool::UpdateEnabled() {
    const cEditConfig& c = EditConfig;
    EnableCtrl(edits, kIdBmpTransparent, c.m_nBmpUseTransparent != 0);
    EnableCtrl(edits, kIdBmpLineIn, c.m_nBmpReplaceLine != 0);
    EnableCtrl(edits, kIdBmpLineOut, c.m_nBmpReplaceLine != 0);
    EnableCtrl(texts, kIdBmpOutputFolder, c.m_nBmpOutputIsInput == 0);
}

void cBitmapConvertTool::OnCommand(WPARAM wParam, LPARAM lParam) {
    cListDialog::OnCommand(wParam, lParam);
    // The changed value is stored by now.
    if (GetChangedCtrlId(wParam) != 0) UpdateEnabled();
}

// Add, Browse and Convert act only on a click, while Clear acts on any notification from its
// button. busy keeps a second conversion from starting while one is running.
void cBitmapConvertTool::OnOwnerCommand(WPARAM wParam, LPARAM) {
    const WORD id = LOWORD(wParam);
    const bool click = HIWORD(wParam) == BN_CLICKED;
    switch (id) {
        case kIdBmpAdd:
            if (click) AddFiles();
            break;
        case kIdBmpClear:
            list.RemoveAll();
            break;
        case kIdBmpBrowse:
            if (click) ChooseOutputFolder();
            break;
        case kIdBmpConvert:
            if (click && !busy) ConvertAll();
            break;
        default:
            break;
    }
}

void cBitmapConvertTool::AddFiles() {
    char buffer[kPathBuffer] = {};
    std::list<std::string> chosen;
    const std::string filter = FileDialogFilter("BitmapFile ( *.bmp )", "*.bmp");
    const std::string title = platform::Utf8ToCp932("bmpの選択");
    // Several files can be chosen. A path that cannot be made relative is kept as it was, unlike
    // in OnDrop, which skips such paths.
    if (!OpenFileDlg(hWnd, buffer, sizeof buffer, "bmp\\", title.c_str(), filter.c_str(), "bmp", 1, &chosen)) return;
    std::vector<std::string> added;
    for (std::string path : chosen) {
        std::string relative = path;
        if (ToRelativePath(relative)) path = relative;
        added.push_back(path);
    }
    list.AddItem(added, 1);
}

void cBitmapConvertTool::ChooseOutputFolder() {
    char folder[kPathBuffer] = {};
    // A folder that cannot be made project-relative is rejected. Otherwise it is put into the text
    // control, and CtrlToData then stores it in EditConfig.
    if (!ChooseFolder(hWnd, folder, "bmp\\convert\\", platform::Utf8ToCp932("出力先のパス指定").c_str())) return;
    std::string relative = folder;
    if (!ToRelativePath(relative)) return;
    if (cCtrlText* text = FindCtrl(texts, kIdBmpOutputFolder)) {
        text->SetString(relative);
        text->CtrlToData();
    }
}

// In overwrite mode the input path comes back unchanged. Otherwise the name that GetFileName
// leaves is joined to the folder: with the folder "out" and the name "x.bmp" the result is
// "out\x.bmp". An empty folder gives the bare name.
std::string cBitmapConvertTool::OutputPath(const std::string& input) const {
    if (EditConfig.m_nBmpOutputIsInput) return input;
    std::string name = input;
    GetFileName(&name);
    const std::string& folder = EditConfig.m_strBmpOutputFolder;
    if (folder.empty()) return name;
    return folder + "\\" + name;
}

int cBitmapConvertTool::ConvertFile(const std::string& output, const std::string& input) {
    // The options are rebuilt from EditConfig on each call, so the current dialog settings always
    // apply.
    return ConvertBitmapFile(output, input, OptionsOf(EditConfig), ConversionPalette, ProjectPalette);
}

// With an empty list nothing happens and no message is shown. Each failed file has already shown
// its own box, and the summary gives the counts, for example 5 files with 2 failures. The previous
// cursor is restored, or the arrow when there was none.
void cBitmapConvertTool::ConvertAll() {
    busy = 1;
    if (!paths.empty()) {
        HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        int failed = 0;
        for (const std::string& input : paths)
            if (!ConvertFile(OutputPath(input), input)) ++failed;
        SetCursor(previous ? previous : LoadCursorA(nullptr, IDC_ARROW));
        if (failed == 0) {
            MesBox("変換完了！", "変換完了", MB_OK);
        } else {
            char text[128];
            std::snprintf(text, sizeof text, "変換完了！\n%d 個のうち %d 個のファイルを変換できませんでした。",
                          static_cast<int>(paths.size()), failed);
            MesBox(text, "変換完了", MB_OK);
        }
    }
    busy = 0;
}

void cBitmapConvertTool::OnDrop(HDROP drop) {
    // The index 0xFFFFFFFF asks DragQueryFileA for the number of dropped entries.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    std::vector<std::string> added;
    for (UINT i = 0; i < count; ++i) {
        char path[kPathBuffer] = {};
        DragQueryFileA(drop, i, path, sizeof path);
        std::string relative = path;
        // Dropped entries that cannot be made project-relative are skipped.
        if (!ToRelativePath(relative)) continue;
        if (platform::IsDirectory(relative)) {
            // A dropped folder adds the files with the bmp extension that ListFiles finds in it.
            ListFiles(&added, relative.c_str(), "bmp");
        } else if (HasExtension(relative.c_str(), "bmp")) {
            added.push_back(relative);
        }
    }
    // The drop handle is released only after every entry has been read.
    DragFinish(drop);
    if (!added.empty()) list.AddItem(added, 1);
}

LRESULT cBitmapConvertTool::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Drops are handled here, ahead of the base procedure. WM_CLOSE ends the dialog with 0 after
    // the base class has seen the message.
    if (msg == WM_DROPFILES) {
        OnDrop(reinterpret_cast<HDROP>(wParam));
        return 1;
    }
    LRESULT handled = cListDialog::MsgProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return handled;
}

INT_PTR RunBitmapConvertTool(cWindow* parent, cWindowGroup* group) {
    // The tool lives on the stack for the whole modal run; DoModal returns once End has been
    // called.
    cBitmapConvertTool tool(parent, group);
    return tool.DoModal(4);
}
