/*
 * Runs the graphic and mark controls shared by two record pages. The constructor binds the combos
 * and edits to the record fields in refs and prepares the preview parameters. Attach must come
 * before any reaction, because DrawPreviews does nothing until page_ is set and ready. A change of
 * source resets the number and frame ranges, clamps the shown values and enables what fits that
 * source. A change of mark mode enables or disables the mark controls. Both redraw the previews
 * through the painter from Shown(), which reads the displayed text rather than the stored fields.
 */
#include "editor/database/graphic_fields.h"

#include <algorithm>
#include <cstdlib>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/graphic_chooser.h"
#include "game/records/option_vocabularies.h"
#include "editor/model/cond_text.h"

namespace {

// Upper bound of the graphic number for every source but the special bitmaps.
constexpr short kCellGraphics = 119;

// A control with no window counts as disabled.
bool Enabled(const cCtrl& c) { return c.hWnd && IsWindowEnabled(c.hWnd); }

// The number an edit shows.
int ShownNumber(HWND edit) {
    // Empty or non-numeric text, or a missing window, gives 0 from strtol.
    char text[32] = {};
    if (edit) GetWindowTextA(edit, text, sizeof text);
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

}  // namespace

cGraphicFields::cGraphicFields(const GraphicFieldRefs& refs, WORD preview1, WORD preview2, Painter painter)
    : painter_(std::move(painter)) {
    SizeCtrls(combos, 2);
    // The byte-sized record fields are reached through char pointers for the combos.
    combos[0].SetParam(kSource, reinterpret_cast<char*>(refs.source), &Cp932Table(options::kGraphicSourceA.data()), 0);
    combos[1].SetParam(kMarkMode, reinterpret_cast<char*>(refs.markMode), &Cp932Table(options::kMarkDisplay.data()),
                       0);
    SizeCtrls(number, 1);
    // Before any source is applied the number runs 1 to 999, the frame 0 to 999 and the mark
    // number 0 to 119.
    number[0].SetParam(kNumber, refs.number, short{1}, short{999}, kNumberSpin, short{1});
    SizeCtrls(edits, 2);
    edits[0].SetParam(kFrame, refs.frame, short{0}, short{999}, kFrameSpin, short{1});
    edits[1].SetParam(kMarkNo, refs.markNo, short{0}, short{119}, kMarkSpin, short{1});
    SizeCtrls(buttons, 2);
    buttons[0].SetParam(kChooser);
    buttons[1].SetParam(kMarkChooser);
    cCtrlPicture::SetParam(previewParams[0], preview1, 32, 32, -1, -1);
    cCtrlPicture::SetParam(previewParams[1], preview2, 32, 32, -1, -1);
}

void cGraphicFields::Attach(cDialog& page) {
    page_ = &page;
    page.AddCtrls(combos);
    page.AddCtrls(number);
    page.AddCtrls(edits);
    page.AddCtrls(buttons);
    for (int i = 0; i < 2; ++i) page.AttachCtrl(previews[i], previewParams[i]);
}

void cGraphicFields::ApplySourceRanges(int source) {
    short last = kCellGraphics;
    if (source == kSourceCharaBitmap)
        last = static_cast<short>(std::max<std::size_t>(Database.m_vCharaExcBmp.size(), 2) - 1);
    number[0].ctrl.SetRange(1, last);
    // Sources other than characters and special bitmaps keep frames at 0 to 999.
    short frames = 999;
    if (source == kSourceChara) frames = 39;
    if (source == kSourceCharaBitmap) frames = 239;
    edits[0].ctrl.SetRange(0, frames);
}

void cGraphicFields::OnSourceChanged() {
    if (!Enabled(combos[0].ctrl)) return;
    const int source = combos[0].ctrl.GetValue();
    ApplySourceRanges(source);
    // The values clamped into the new ranges at once.
    number[0].ctrl.DataToCtrl();
    edits[0].ctrl.DataToCtrl();
    // The frame edit is only usable for characters and special bitmaps, and the chooser is usable
    // for every source but special bitmaps.
    edits[0].ctrl.Enable(source == kSourceChara || source == kSourceCharaBitmap);
    buttons[0].ctrl.Enable(source != kSourceCharaBitmap);
    DrawPreviews();
}

void cGraphicFields::OnMarkModeChanged() {
    if (!Enabled(combos[1].ctrl)) return;
    const bool shown = combos[1].ctrl.GetValue() != 0;
    edits[1].ctrl.Enable(shown);
    buttons[1].ctrl.Enable(shown);
    DrawPreviews();
}

void cGraphicFields::ChooseGraphic(cDialog& page) {
    std::int16_t chosen = 0;
    // The number is written only when the chooser reports a choice; the starting 0 is never used
    // otherwise.
    if (ChooseGraphicOfSource(&chosen, combos[0].ctrl.GetValue(), &page, &buttons[0].ctrl))
        number[0].ctrl.SetValue(chosen);
}

void cGraphicFields::ChooseMark(cDialog& page) {
    std::int16_t chosen = 0;
    // The leading :: reaches the free function, not this class's own ChooseGraphic.
    if (::ChooseGraphic(&chosen, kGraphicMark, &page, &buttons[1].ctrl)) edits[1].ctrl.SetValue(chosen);
}

ShownGraphic cGraphicFields::Shown() {
    ShownGraphic s;
    s.source = combos[0].ctrl.GetValue();
    // The number goes through Shown so a displayed 0 stays 0 instead of being clamped to 1.
    s.number = number[0].ctrl.Shown();
    s.frame = ShownNumber(edits[0].ctrl.hWnd);
    s.markMode = combos[1].ctrl.GetValue();
    s.markNo = ShownNumber(edits[1].ctrl.hWnd);
    return s;
}

void cGraphicFields::DrawPreviews() {
    // Nothing is drawn before Attach or while the page is not ready.
    if (!page_ || !page_->ready) return;
    const ShownGraphic shown = Shown();
    for (cCtrlPicture& p : previews) {
        if (!p.image.Valid()) continue;
        // Each image is cleared first, so with no painter the previews show blank.
        p.image.Fill(0);
        if (painter_) painter_(p.image, shown);
        p.Show();
    }
}
