/*
 * Sample controls shared by the anime pages, plus an edit that keeps out-of-range stored values.
 * cCtrlKeptEdit remembers the text shown at load. It skips storing while the bound value is
 * outside its range and that text is unchanged, and ApplyRange either reloads an untouched edit or
 * clamps what the user typed. cAnimeSampleControls is bound before the window exists and attached
 * when the page attaches. ApplySource sets ranges and enables from the source in the combo.
 * CheckMark and Refresh form a two-step write-back of stored values. Draw adds the shown frame, an
 * extra offset and the player's frame.
 */
#include "editor/database/anime_sample_controls.h"

#include <algorithm>
#include <cstdlib>

#include "editor/database/anime_preview.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/graphic_chooser.h"
#include "engine/window/dialog.h"

const char* const kGraphicSourceNames[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};

namespace {

std::string WindowText(HWND hwnd) {
    // Text longer than the buffer is cut off. A null window gives an empty string.
    char buffer[64] = {};
    if (hwnd) GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

void AddSampleItems(platform::DialogTemplate& t, short y) {
    using namespace page_items;
    using S = cAnimeSampleControls;
    // Labels sit 2 units below the row's y, and the chooser button 1 unit above it, to line up
    // with the edits. The frame row is 18 units lower.
    const short labelY = static_cast<short>(y + 2);
    t.items.push_back(Label("サンプル", kFieldX, labelY, 36));
    t.items.push_back(Combo(S::kSource, 158, y, 56));
    t.items.push_back(Label("の", 217, labelY, 10));
    t.items.push_back(Edit(S::kNumber, 228, y, 32));
    t.items.push_back(Spin(S::kNumberSpin, 260, y));
    t.items.push_back(Button("一覧", S::kChooser, 274, static_cast<short>(y - 1), 40));
    AddNumber(t, "コマ（開始位置）", S::kFrame, S::kFrameSpin, kFieldX, static_cast<short>(y + 18), 72, 32);
}

int ShownEditValue(const cCtrl& edit, int minimum, int maximum) {
    // strtol gives 0 when there are no digits, and the clamp then holds the result. With range
    // 1..119, "" gives 1 and "500" gives 119.
    long v = std::strtol(WindowText(edit.hWnd).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, minimum, maximum));
}

template <class T>
void cCtrlKeptEdit<T>::DataToCtrl() {
    cCtrlEditVal<T>::DataToCtrl();
    // Recorded after the base has written the value, so later comparisons tell whether the user
    // changed the text.
    shownAtLoad_ = WindowText(this->hWnd);
}

template <class T>
void cCtrlKeptEdit<T>::CtrlToData() {
    // Example: bound value 150 with range 1..119 and the text as loaded, so storing is skipped and
    // 150 stays. Once the text differs, the base store runs.
    const bool outside = this->value && (*this->value < this->minimum || *this->value > this->maximum);
    if (outside && WindowText(this->hWnd) == shownAtLoad_) return;
    cCtrlEditVal<T>::CtrlToData();
}

template <class T>
void cCtrlKeptEdit<T>::ApplyRange(T lo, T hi) {
    // An unchanged range does nothing, so a user's text is not reloaded needlessly.
    if (this->minimum == lo && this->maximum == hi) return;
    // Checked before the range changes.
    const bool untouched = WindowText(this->hWnd) == shownAtLoad_;
    this->SetRange(lo, hi);
    // Untouched: reloaded from the bound field. Otherwise the typed text is held to the new range,
    // so "200" under 0..19 becomes 19.
    if (untouched)
        DataToCtrl();
    else
        this->SetValue(static_cast<T>(ShownEditValue(*this, lo, hi)));
}

// Explicit instantiation for short, matching the extern template declaration.
template class cCtrlKeptEdit<short>;

void cAnimeSampleControls::Bind(std::uint8_t* source, std::int16_t* number, std::int16_t* frame, int previewX,
                                int previewY) {
    SizeCtrls(combo, 1);
    combo[0].SetParam(kSource, source, Cp932Items(kGraphicSourceNames), 0);
    SizeCtrls(edits, 2);
    // These are the starting ranges; ApplySource replaces them from the source shown.
    edits[0].SetParam(kNumber, number, 1, kCharaSheetGraphics - 1, kNumberSpin, 1);
    edits[1].SetParam(kFrame, frame, 0, 19, kFrameSpin, 1);
    SizeCtrls(chooser, 1);
    chooser[0].SetParam(kChooser);
    cCtrlPicture::SetParam(previewParam, kPreview, 32, 32, previewX, previewY);
}

void cAnimeSampleControls::Attach(cDialog& page) {
    page.AddCtrls(combo);
    page.AddCtrls(edits);
    page.AddCtrls(chooser);
    page.AttachCtrl(preview, previewParam);
}

int cAnimeSampleControls::ShownSource() const { return combo[0].ctrl.GetValue(); }
int cAnimeSampleControls::ShownNumber() const {
    const auto& e = edits[0].ctrl;
    return ShownEditValue(e, e.minimum, e.maximum);
}
int cAnimeSampleControls::ShownFrame() const {
    const auto& e = edits[1].ctrl;
    return ShownEditValue(e, e.minimum, e.maximum);
}

void cAnimeSampleControls::SetRange(cCtrlKeptEdit<short>& edit, int minimum, int maximum) {
    // The upper bound is never below the lower one. With one special bitmap, 1..0 becomes 1..1.
    edit.ApplyRange(static_cast<short>(minimum), static_cast<short>(std::max(minimum, maximum)));
}

void cAnimeSampleControls::ApplySource() {
    const int source = ShownSource();
    auto& number = edits[0].ctrl;
    auto& frame = edits[1].ctrl;
    if (source == kSourceCharaBitmap) {
        // The count is capped at 32767 so the range fits in short.
        const int bitmaps = static_cast<int>(std::min<std::size_t>(Database.m_vCharaExcBmp.size(), 32767));
        SetRange(number, 1, bitmaps - 1);
        // Special bitmaps: frame 0..239 and enabled, chooser disabled.
        SetRange(frame, 0, 239);
        frame.Enable(1);
        chooser[0].ctrl.Enable(0);
        return;
    }
    SetRange(number, 1, kCharaSheetGraphics - 1);
    // For other sources the frame range is reset only for characters. Elsewhere it keeps its last
    // range and is disabled.
    if (source == kSourceChara) SetRange(frame, 0, 19);
    frame.Enable(source == kSourceChara);
    chooser[0].ctrl.Enable(1);
}

void cAnimeSampleControls::CheckMark(const AnimeSample& stored) {
    // Only number and frame are compared, not the source.
    if (stored.number != ShownNumber() || stored.frame != ShownFrame()) mark = 1;
}

void cAnimeSampleControls::Refresh(const AnimeSample& stored) {
    // The mark is cleared first, so one mark gives one write-back pass.
    if (!mark) return;
    mark = 0;
    auto& number = edits[0].ctrl;
    auto& frame = edits[1].ctrl;
    // Stored values are held to the range before comparing. A stored 150 under 1..119 gives 119,
    // and if 119 is shown nothing is written.
    const int n = std::clamp(stored.number, static_cast<int>(number.minimum), static_cast<int>(number.maximum));
    const int f = std::clamp(stored.frame, static_cast<int>(frame.minimum), static_cast<int>(frame.maximum));
    if (n != ShownNumber()) number.SetValue(static_cast<short>(n));
    if (f != ShownFrame()) frame.SetValue(static_cast<short>(f));
}

void cAnimeSampleControls::Choose(cDialog& page) {
    std::int16_t cell = static_cast<std::int16_t>(ShownNumber());
    // The number is set only when the chooser reports a choice; it starts from the number shown.
    if (ChooseGraphicOfSource(&cell, ShownSource(), &page, &chooser[0].ctrl)) edits[0].ctrl.SetValue(cell);
}

void cAnimeSampleControls::Draw(cAnimeSeq& player, int extraFrame, int step) {
    // Without a live preview window nothing is drawn.
    if (!preview.hWnd || !IsWindow(preview.hWnd)) return;
    // Example: shown frame 2, extra 4 and player frame 3 draw frame 9.
    const int frame = ShownFrame() + extraFrame + PreviewPlayerFrame(player, step);
    DrawCellPreview(preview, ShownSource(), ShownNumber(), frame);
}
