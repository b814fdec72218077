// The graphic and mark controls that the block page and the item's first
// page share: source, number, frame (コマ), mark mode and number, the two
// choosers "一覧" and the two 32 x 32 previews. The ranges follow the
// source; the previews show what the controls show.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/database/stored_value_edit.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/ctrl_picture.h"

// The record fields the controls are bound to.
struct GraphicFieldRefs {
    std::int8_t* source = nullptr;
    std::int16_t* number = nullptr;
    std::int16_t* frame = nullptr;
    std::int8_t* markMode = nullptr;
    std::int16_t* markNo = nullptr;
};

// What the controls show, for a preview.
struct ShownGraphic {
    int source = 0, number = 0, frame = 0, markMode = 0, markNo = 0;
};

class cGraphicFields {
public:
    enum : WORD {
        kSource = 1254, kNumber = 1036, kNumberSpin = 1037, kChooser = 1446, kFrame = 1038, kFrameSpin = 1039,
        kMarkMode = 1260, kMarkNo = 11040, kMarkSpin = 1047, kMarkChooser = 1445,
    };
    // Draws one preview picture's image from what the controls show.
    using Painter = std::function<void(cMemDC& image, const ShownGraphic& shown)>;

    cGraphicFields(const GraphicFieldRefs& refs, WORD preview1, WORD preview2, Painter painter);

    // Attaches and registers the controls and previews.
    void Attach(cDialog& page);

    // Reactions. Source: the number's range (1 .. 119, special bitmaps
    // 1 .. entries - 1), the frame edit (characters 0 .. 39, special
    // bitmaps 0 .. 239, else disabled) and the chooser (not for special
    // bitmaps); the shown values clamped. Nothing while the source combo is
    // disabled.
    void OnSourceChanged();
    // The number's and the frame's ranges for the source (frames of sources
    // without frames: 0 .. 999).
    void ApplySourceRanges(int source);
    // Mark number and its chooser enabled unless the mode is 0; nothing
    // while the mode combo is disabled.
    void OnMarkModeChanged();
    // The choosers write their choice into the number edits.
    void ChooseGraphic(cDialog& page);
    void ChooseMark(cDialog& page);
    void DrawPreviews();

    ShownGraphic Shown();

    CtrlVector<cCtrlCombo<char>> combos;  // source, mark mode
    CtrlVector<cCtrlStoredEdit<short>> number;  // 0 kept: no graphic
    CtrlVector<cCtrlEditVal<short>> edits;  // frame, mark number
    CtrlVector<cCtrlButton> buttons;        // the two choosers
    cCtrlPicture previews[2];
    cCtrlPicture::Param previewParams[2];

private:
    Painter painter_;
    cDialog* page_ = nullptr;
};
