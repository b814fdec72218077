// The sample graphic of the two anime pages: source combo, graphic number,
// start frame, the chooser button "一覧" and the 32 x 32 moving preview,
// with the rule that ties the number's and frame's ranges to the source.
#pragma once

#include <cstdint>
#include <string>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "engine/window/ctrl_picture.h"
#include "platform/win/dialog.h"

class cAnimeSeq;

// A numeric edit that leaves a stored value outside its range as it is
// while the edit still shows what it showed when it was loaded: only a
// value the user changed is stored.
template <class T>
class cCtrlKeptEdit : public cCtrlEditVal<T> {
public:
    void DataToCtrl() override;
    void CtrlToData() override;
    // A new range: a value the user has not changed is shown again from
    // the bound field under it, any other is held to it.
    void ApplyRange(T minimum, T maximum);

private:
    std::string shownAtLoad_;
};

extern template class cCtrlKeptEdit<short>;

// The sample of an animation: source, graphic number, start frame.
struct AnimeSample {
    int source = 1;
    int number = 0;
    int frame = 0;
};

class cAnimeSampleControls {
public:
    enum : WORD {
        kSource = 1254, kNumber = 1036, kNumberSpin = 1037, kChooser = 1446, kFrame = 1038, kFrameSpin = 1039,
        kPreview = 1070
    };

    // Binds the controls to the sample fields (before the window exists);
    // the preview is placed at x, y dialog units.
    void Bind(std::uint8_t* source, std::int16_t* number, std::int16_t* frame, int previewX, int previewY);
    // Attaches and registers the controls (the preview is not registered).
    void Attach(cDialog& page);

    // What the controls show, not yet stored.
    int ShownSource() const;
    int ShownNumber() const;
    int ShownFrame() const;

    // Ranges and enables from the source shown: 1036 1..119 (source 4:
    // 1..special bitmaps - 1), 1038 0..19 for characters, 0..239 for
    // special bitmaps, disabled otherwise; the chooser off for source 4. A
    // changed range holds the value shown to it.
    void ApplySource();
    // Sets the sample mark when the stored sample differs from what is shown.
    void CheckMark(const AnimeSample& stored);
    // The idle pass: with the mark set, clears it and writes the stored
    // number and frame back where what is shown differs from the stored
    // value held to the edit's range. A stored value outside the range is
    // left to the user.
    void Refresh(const AnimeSample& stored);
    // Fills the preview with colour 0 and paints the sample shown at its
    // frame plus extraFrame plus the player's frame (stepped when step != 0).
    void Draw(cAnimeSeq& player, int extraFrame, int step);
    // "一覧": the graphic chooser for the source shown, over the button; a
    // chosen cell becomes the number shown (stored by the click's store).
    void Choose(cDialog& page);

    CtrlVector<cCtrlCombo<std::uint8_t>> combo;
    CtrlVector<cCtrlKeptEdit<short>> edits;  // number, frame
    CtrlVector<cCtrlButton> chooser;
    cCtrlPicture preview;
    cCtrlPicture::Param previewParam;
    int mark = 0;

private:
    void SetRange(cCtrlKeptEdit<short>& edit, int minimum, int maximum);
};

// The sample's items of a page template from y down (the preview is placed
// by its own parameters).
void AddSampleItems(platform::DialogTemplate& t, short y);
// The items of the source combo, by position.
extern const char* const kGraphicSourceNames[];
// The value an edit shows (its text read as a number), held to its range.
int ShownEditValue(const cCtrl& edit, int minimum, int maximum);
