/*
 * Edits the world map's size, start cell, background colour and background picture, with a preview
 * of the chosen colour. Width and height are bound to the dialog's own copies. Start cell, colour,
 * picture flag and picture name are bound straight to the map's fields. OnInitDialog attaches and
 * loads the controls, then sets ready so OnPaint may fill the preview from the palette entry for
 * the colour typed. OK runs Accept, which stores the controls, resizes the map, reloads a named
 * background picture and tells the editor window to lay itself out again. Cancel ends with 0
 * without calling Accept.
 */
#include "editor/app/world_map_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/app/world_event_dialog.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_resources.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/project_pictures.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"

using namespace world_map;

cWorldMapSettingsDialog::cWorldMapSettingsDialog(cWorldMapEditor* editor, cWindowGroup* group)
    : cEdDialog(kSettingsDialogId, editor, 1, group), editor_(editor) {
    RegisterResources();
    DialogClass<cWorldMapSettingsDialog>::Attach(this);
    cWorldMapData& map = WorldMap;
    // Width and height are copies, so the map is resized only when Accept calls SetSize with them,
    // not when the edits store.
    width = map.m_nWidth;
    height = map.m_nHeight;
    SizeCtrls(edits_, 5);
    // Width is held to 20..200 and height to 15..150. The start-cell ranges below are fixed and do
    // not follow the current size.
    edits_[0].SetParam(kIdWidth, &width, 20, 200, kIdWidthSpin, 1);
    edits_[1].SetParam(kIdHeight, &height, 15, 150, kIdHeightSpin, 1);
    edits_[2].SetParam(kIdStartX, &map.m_nStartX, 0, 199, kIdStartXSpin, 1);
    edits_[3].SetParam(kIdStartY, &map.m_nStartY, 0, 149, kIdStartYSpin, 1);
    edits_[4].SetParam(kIdBackColour, &map.m_nBackColor, 16, 207, kIdBackColourSpin, 1);
    SizeCtrls(checks_, 1);
    checks_[0].SetParam(kIdUseBackImage, &map.m_bBackImage);
    SizeCtrls(texts_, 1);
    texts_[0].SetParam(kIdBackImage, &map.m_strBackImage, 260, 0);
}

cWorldMapSettingsDialog::~cWorldMapSettingsDialog() { DialogClass<cWorldMapSettingsDialog>::Detach(this); }

void cWorldMapSettingsDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits_);
    AddCtrls(checks_);
    AddCtrls(texts_);
    cCtrlPicture::Param param;
    cCtrlPicture::SetParam(param, kIdColourPreview, 32, 32, -1, -1);
    AddCtrl(preview_, param);
    // The controls are loaded before ready is set: until then OnPaint returns at once, so edit
    // notifications raised while loading draw nothing. The explicit call then draws the first
    // preview.
    LoadControls();
    ready = 1;
    OnPaint();
}

void cWorldMapSettingsDialog::OnPaint() {
    if (!ready || !preview_.image.Valid()) return;
    char text[32] = {};
    // Reads the text shown, not the stored field, so the preview follows typing before anything is
    // stored.
    GetDlgItemTextA(hWnd, kIdBackColour, text, sizeof text);
    // atoi gives 0 for text that is not a number, and the clamp keeps the palette index in 0..255:
    // "300" gives 255 and "abc" gives 0.
    const int n = std::clamp(std::atoi(text), 0, 255);
    preview_.image.FillRGB(&ProjectPalette[n]);
    preview_.Show();
}

void cWorldMapSettingsDialog::Accept() {
    SaveControls();
    cWorldMapData& map = WorldMap;
    // SaveControls has just written the typed values into width and height, so SetSize receives
    // what the user entered.
    map.SetSize(width, height);
    // With an empty name, the picture table entry and the loaded picture stay as they were.
    if (!map.m_strBackImage.empty()) {
        BitmapLoadParams& p = StdPictureTable[kPicWorldBack];
        // The buffer is zeroed and at most size - 1 bytes are copied, so the name stays
        // NUL-terminated and a name that is too long is cut off.
        std::memset(p.fileName, 0, sizeof p.fileName);
        std::strncpy(p.fileName, map.m_strBackImage.c_str(), sizeof p.fileName - 1);
        cMemDC& back = StdPictures[kPicWorldBack];
        // The old picture is released before the new one is tried.
        back.Destroy();
        // A path that is not project-local skips the load entirely and reports the error. The name
        // is converted from CP932 to UTF-8 for the message.
        if (!IsProjectLocalPath(map.m_strBackImage) || !back.LoadBitmapFile(p))
            ErrBoxF("%s が読み込めません！", platform::Cp932ToUtf8(map.m_strBackImage).c_str());
    }
    // A WM_SIZE with zero arguments makes the editor window lay out again for the new map size. It
    // is skipped while the editor has no window.
    if (editor_ && editor_->hWnd) SendMessage(editor_->hWnd, WM_SIZE, 0, 0);
}

void cWorldMapSettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Accept runs before End, while the controls still exist and can be stored.
    if (id == kIdEdOk && code == BN_CLICKED) {
        Accept();
        End(IDOK);
        return;
    }
    if (id == kIdEdCancel && code == BN_CLICKED) {
        End(0);
        return;
    }
    // The base handles the command first; the browse button and colour edit are then handled on
    // top of it.
    cDialog::OnCommand(wParam, lParam);
    if (id == kIdBrowseBackImage && code == BN_CLICKED) {
        FileChoiceRequest request{"bmp\\", "背景画像の選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"};
        // The chosen file name goes into the picture-name text control, found by its id.
        if (cCtrlText* text = FindCtrl(texts_, kIdBackImage)) ChooseWorldMapFile(hWnd, request, *text);
    }
    // Both edit notifications repaint, so the preview follows each keystroke.
    if (id == kIdBackColour && (code == EN_CHANGE || code == EN_UPDATE)) OnPaint();
}

LRESULT cWorldMapSettingsDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}
