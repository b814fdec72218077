/*
 * Builds and registers the dialog templates for "グラフィックの変更", "基本アニメセットの変更" and "アニメの実行", and
 * implements the three command dialogs that use them. Each constructor first registers the
 * templates and attaches itself to its dialog class. When the command is new, it then seeds the
 * command parameters, and in every case it binds controls to parameter slots through ParamAt. Only
 * the graphic dialog does more than bind: a change of source sets new number and offset ranges and
 * redraws a 32 x 32 preview from the edits' current text. Its "一覧" button fills the number from
 * the graphic chooser.
 */
#include "editor/flow/graphic_anime_dialogs.h"

#include <cstdlib>
#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "game/records/ed_chara.h"
#include "game/records/option_vocabularies.h"

using namespace cmd_template;

namespace {

// Source combo values that get their own number and offset ranges in OnValueChanged; every other
// value takes the shared else branch.
constexpr int kCharaSource = 1;
constexpr int kSpecialBitmapSource = 4;

// The number an edit shows (its text, before OK clamps it).
int ShownNumber(const cCtrl* edit) {
    // std::atoi gives 0 for empty or non-numeric text, so a blank edit previews number 0. A typed
    // "150" previews 150 even while the range stops at 119, because nothing here clamps.
    char text[32] = {};
    if (edit && edit->hWnd) GetWindowTextA(edit->hWnd, text, sizeof text);
    return std::atoi(text);
}

}  // namespace

void RegisterGraphicAnimeTemplates() {
    // std::call_once lets every constructor call this unconditionally; only the first call builds
    // and registers, and later calls return at once.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace graphic_ids;
        platform::DialogTemplate graphic = Frame(kIdCmdChangeGraphicDialog, "グラフィックの変更", 230, 81);
        Items& g = graphic.items;
        Decoration(g);
        Combo(g, "グラフィック", kSource, 34, 10, 44, 60);
        Label(g, "の", 140, 12, 10);
        Number(g, kNumber, kNumberSpin, 34, 30, 36);
        Button(g, "一覧", kChoose, 84, 29, 30);
        Label(g, "ズレ", 34, 50, 20);
        Number(g, kOffset, kOffsetSpin, 56, 48, 36);
        // The preview's position 155,12 matches the one passed to pictures[0].SetParam in the
        // constructor, so the two must move together.
        g.push_back({"STATIC", "", kPreview, SS_BITMAP, 155, 12, 21, 21});
        OkCancel(g, graphic.cx, 62);
        platform::RegisterDialogTemplate(graphic);

        platform::DialogTemplate set = Frame(kIdCmdChangeBaseAnimeSetDialog, "基本アニメセットの変更", 165, 71);
        Decoration(set.items);
        Combo(set.items, "アニメセット", kAnimeSet, 34, 14, 50, 100);
        OkCancel(set.items, set.cx, 50);
        platform::RegisterDialogTemplate(set);

        platform::DialogTemplate anime = Frame(kIdCmdRunAnimeDialog, "アニメの実行", 151, 91);
        Decoration(anime.items);
        Combo(anime.items, "アニメ", kAnime, 34, 12, 30, 100);
        Check(anime.items, "このアニメを終了する", kEndAnime, 34, 34, 110);
        OkCancel(anime.items, anime.cx, 70);
        platform::RegisterDialogTemplate(anime);
    });
}

// "グラフィックの変更".

cCmdChangeGraphicDialog::cCmdChangeGraphicDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                 const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                                 int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace graphic_ids;
    RegisterGraphicAnimeTemplates();
    DialogClass<cCmdChangeGraphicDialog>::Attach(this);
    // A new command starts at source 1, number 1, offset 0; an existing command keeps its stored
    // parameters.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
        *ParamAt(1) = 1;
        *ParamAt(2) = 0;
    }
    SizeCtrls(edits, 2);
    // 1..999 is only the starting range; OnValueChanged replaces it according to the source.
    edits[0].SetParam(kNumber, ParamAt(1), 1, 999, kNumberSpin, 1);
    edits[1].SetParam(kOffset, ParamAt(2), -999, 999, kOffsetSpin, 1);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kSource, ParamAt(0), Names(options::kGraphicSourceA.data()), 0);
    SizeCtrls(pictures, 1);
    pictures[0].SetParam(kPreview, 32, 32, 155, 12);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kChoose);
}

cCmdChangeGraphicDialog::~cCmdChangeGraphicDialog() { DialogClass<cCmdChangeGraphicDialog>::Detach(this); }

void cCmdChangeGraphicDialog::OnValueChanged() {
    using namespace graphic_ids;
    int source = ComboValue(kSource);
    cCtrlEditVal<int>& number = edits[0].ctrl;
    cCtrlEditVal<int>& offset = edits[1].ctrl;
    if (source == kCharaSource) {
        offset.Enable(1);
        offset.SetRange(-19, 19);
        number.SetRange(1, 119);
        EnableItem(kChoose, 1);
    } else if (source == kSpecialBitmapSource) {
        offset.Enable(1);
        offset.SetRange(-239, 239);
        // Without special bitmaps the number stays 1, as the command's
        // validation keeps it.
        int last = static_cast<int>(Database.m_vCharaExcBmp.size()) - 1;
        // The number's top is the last index of m_vCharaExcBmp, never below 1. Example: 10 entries
        // give last 9 and a range of 1..9; 0, 1 or 2 entries all give 1..1.
        number.SetRange(1, last < 1 ? 1 : last);
        EnableItem(kChoose, 0);
    } else {
        offset.Enable(0);
        number.SetRange(1, 119);
        EnableItem(kChoose, 1);
    }
    // OnChange runs on both edits after their ranges are set, and only then is the preview drawn
    // from their text.
    number.OnChange();
    offset.OnChange();
    DrawPreview(kPreview);
}

void cCmdChangeGraphicDialog::OnPaint() {
    if (ready) DrawPreview(graphic_ids::kPreview);
}

void cCmdChangeGraphicDialog::DrawPreview(WORD item) {
    // Nothing is drawn until ready is set, so paints and value changes that come earlier are
    // ignored.
    if (!ready) return;
    auto* picture = static_cast<cCtrlPicture*>(Item(item));
    // Returns quietly when the picture item, its window or its image is missing.
    if (!picture || !picture->hWnd || !picture->image.Valid()) return;
    picture->image.Fill(RGB(0, 0, 0));
    // A throwaway character record carries only the source, number and offset; facing, flying,
    // invincible and block are set to zero.
    cEdChara chara;
    chara.m_cGraphicSrc = static_cast<std::int8_t>(ComboValue(graphic_ids::kSource));
    chara.m_nGraphicNo = static_cast<std::int16_t>(ShownNumber(&edits[0].ctrl));
    chara.m_nGraphicOffset = static_cast<std::int16_t>(ShownNumber(&edits[1].ctrl));
    chara.m_cFacingRight = 0;
    chara.m_cFlying = 0;
    chara.m_cInvincible = 0;
    chara.m_cBlock = 0;
    PaintCharaGraphic(picture->image, 0, 0, chara, false);
    picture->Show();
}

void cCmdChangeGraphicDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    using namespace graphic_ids;
    // The chooser click is handled here in full: cDialog::OnCommand runs, and
    // cCmdParamDialog::OnCommand is skipped for this click.
    if (LOWORD(wParam) == kChoose && HIWORD(wParam) == BN_CLICKED) {
        cDialog::OnCommand(wParam, lParam);
        std::int16_t chosen = 0;
        // Only a return of 1 from the chooser writes the chosen number into the number edit; any
        // other result leaves the edit as it was.
        if (ChooseGraphicOfSource(&chosen, ComboValue(kSource), this, Item(kChoose)) == 1)
            edits[0].ctrl.SetValue(chosen);
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}

// "基本アニメセットの変更".

cCmdChangeBaseAnimeSetDialog::cCmdChangeBaseAnimeSetDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                           const CmdEditContext& ctx, cWindowGroup* group,
                                                           cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterGraphicAnimeTemplates();
    DialogClass<cCmdChangeBaseAnimeSetDialog>::Attach(this);
    // A new anime set command starts at parameter 0.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 0;
    }
    // The name list is rebuilt from Database.m_vAnimeSet each time the dialog is constructed.
    MakeNumberedNameList(animeSetNames, Database.m_vAnimeSet, nullptr, 0, 3, 1);
    SizeCtrls(combos, 1);
    combos[0].SetParam(graphic_ids::kAnimeSet, ParamAt(0), &animeSetNames, 0);
}

cCmdChangeBaseAnimeSetDialog::~cCmdChangeBaseAnimeSetDialog() {
    DialogClass<cCmdChangeBaseAnimeSetDialog>::Detach(this);
}

// "アニメの実行".

cCmdRunAnimeDialog::cCmdRunAnimeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterGraphicAnimeTemplates();
    DialogClass<cCmdRunAnimeDialog>::Attach(this);
    // A new "アニメの実行" command starts with anime parameter 1; the end-anime flag in ParamAt(1) is
    // not seeded here.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
    }
    // Built from Database.m_vAnime on each construction, then bound to parameter 0 with the
    // end-anime check on parameter 1.
    MakeNumberedNameList(animeNames, Database.m_vAnime, nullptr, 1, 3, 0);
    SizeCtrls(combos, 1);
    combos[0].SetParam(graphic_ids::kAnime, ParamAt(0), &animeNames, 1);
    SizeCtrls(checks, 1);
    checks[0].SetParam(graphic_ids::kEndAnime, ParamAt(1));
}

cCmdRunAnimeDialog::~cCmdRunAnimeDialog() { DialogClass<cCmdRunAnimeDialog>::Detach(this); }
