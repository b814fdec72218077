/*
 * Edits one background entry of the stage's basic page: the constructor binds five checks, the
 * file text, the colour number, four scroll values and a colour swatch to the entry at the page's
 * selected list row. UpdateEnables switches between the colour fields and the image fields.
 * OnCommand handles browsing, enable refreshes and swatch repaints, then passes the command on to
 * the base class. OnPaint fills the swatch from ProjectPalette.
 */
#include "editor/app/stage_settings_background.h"

#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/database/page_file_choice.h"
#include "editor/dialogs/project_pictures.h"
#include "engine/window/mem_dc.h"

namespace {

const FileChoiceRequest kBackgroundChoice{"bmp\\back\\", "ビットマップの選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"};

}  // namespace

cBackgroundEntryDialog::cBackgroundEntryDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group,
                                               cCtrl* anchorCtrl, int centerFlag)
    : cRecordEditDialog(identifier, parent, dialogKind, group, anchorCtrl, centerFlag) {
    RegisterStageSettingsTemplates();
    DialogClass<cBackgroundEntryDialog>::Attach(this);
    // Shared by every instance; the controls bind to it when no entry is found, so they always
    // have a target.
    static cEdBackground unused;
    if (auto* page = dynamic_cast<cStageBasicPage*>(parent)) {
        const int row = page->backgrounds.GetSelDataIndex();
        // A row of -1 (no selection) or a row past the end of work leaves entry null.
        if (row >= 0 && row < static_cast<int>(page->work.size())) entry = &page->work[static_cast<std::size_t>(row)];
    }
    cEdBackground& b = entry ? *entry : unused;
    SizeCtrls(checks, 5);
    checks[0].SetParam(kShowAtStart, &b.m_bShowAtStart);
    checks[1].SetParam(kByColour, &b.m_bByColour);
    checks[2].SetParam(kFront, &b.m_bFront);
    checks[3].SetParam(kAutoX, &b.m_bAutoScrollX);
    checks[4].SetParam(kAutoY, &b.m_bAutoScrollY);
    SizeCtrls(texts, 1);
    texts[0].SetParam(kFile, &b.m_strImage, 260, 0);
    SizeCtrls(ints, 1);
    ints[0].SetParam(kColour, &b.m_nColour, 16, 207, kColourSpin, 1);
    SizeCtrls(reals, 4);
    reals[0].SetParam(kScrollX, &b.m_dScrollRatioX, -640.0, 640.0, kScrollXSpin, 0.01);
    reals[1].SetParam(kScrollY, &b.m_dScrollRatioY, -480.0, 480.0, kScrollYSpin, 0.01);
    reals[2].SetParam(kAutoSpeedX, &b.m_dAutoSpeedX, -640.0, 640.0, kAutoSpeedXSpin, 0.01);
    reals[3].SetParam(kAutoSpeedY, &b.m_dAutoSpeedY, -480.0, 480.0, kAutoSpeedYSpin, 0.01);
    cCtrlPicture::SetParam(swatchParam, kSwatch, 32, 32, -1, -1);
}

cBackgroundEntryDialog::~cBackgroundEntryDialog() { DialogClass<cBackgroundEntryDialog>::Detach(this); }

// OnPaint returns at once while ready is 0, so the swatch is first drawn only here.
void cBackgroundEntryDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddCtrls(texts);
    AddCtrls(ints);
    AddCtrls(reals);
    AttachCtrl(swatch, swatchParam);
    LoadControls();
    UpdateEnables();
    ready = 1;
    OnPaint();
}

void cBackgroundEntryDialog::UpdateEnables() {
    if (!hWnd) return;
    auto checked = [this](WORD id) { return IsDlgButtonChecked(hWnd, id) == BST_CHECKED ? 1 : 0; };
    // With colour on, only the colour edit is enabled. With it off, each speed edit also needs its
    // own auto check, so auto X on and auto Y off enables speed X only.
    const int colour = checked(kByColour);
    EnableCtrl(ints, kColour, colour);
    EnableCtrl(texts, kFile, !colour);
    EnableWindow(GetDlgItem(hWnd, kBrowse), colour ? FALSE : TRUE);
    EnableCtrl(reals, kScrollX, !colour);
    EnableCtrl(reals, kScrollY, !colour);
    EnableCtrl(checks, kAutoX, !colour);
    EnableCtrl(checks, kAutoY, !colour);
    EnableCtrl(reals, kAutoSpeedX, !colour && checked(kAutoX));
    EnableCtrl(reals, kAutoSpeedY, !colour && checked(kAutoY));
}

void cBackgroundEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const WORD item = LOWORD(wParam), code = HIWORD(wParam);
    // The ready guard ignores notifications sent while the dialog is being filled.
    if (ready && item == kBrowse && code == BN_CLICKED) {
        std::string path;
        if (ChooseProjectFile(hWnd, kBackgroundChoice, &path) == kFileChosen) {
            // A path outside the project folder is refused and the text is left as it was.
            if (IsProjectLocalPath(path))
                texts[0].ctrl.SetString(path);
            else
                ErrBox("プロジェクトフォルダの外にあるファイルは指定できません！");
        }
    }
    if (ready && (item == kByColour || item == kAutoX || item == kAutoY)) UpdateEnables();
    // EN_UPDATE arrives on each change to the colour text, so the swatch follows typing.
    if (ready && item == kColour && code == EN_UPDATE) OnPaint();
    cRecordEditDialog::OnCommand(wParam, lParam);
}

void cBackgroundEntryDialog::OnPaint() {
    if (!ready || !hWnd || !swatch.hWnd || !swatch.image.Valid()) return;
    BOOL ok = FALSE;
    // The text is read as signed. Text that fails to parse or lies outside 0 to 255 leaves the
    // swatch as it is, although the edit's own range is 16 to 207.
    const int n = static_cast<int>(GetDlgItemInt(hWnd, kColour, &ok, TRUE));
    if (!ok || n < 0 || n > 255) return;
    swatch.image.FillRGB(&ProjectPalette[n]);
    swatch.Show();
}
