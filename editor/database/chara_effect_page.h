// Page "キャラエフェクト": character effects of sixteen kinds, five
// parameters each; the colour-change kind shows a swatch of its palette
// colour.
#pragma once

#include "editor/database/effect_kind_page.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/effect_records.h"

constexpr WORD kIdCharaEffectPage = 210;

class cCharaEffectPage : public cEffectKindPage<cEdCharaEffect> {
public:
    enum : WORD { kList = 1157, kSwatch = 1185 };
    // The kind whose parameter 4 is a palette colour.
    static constexpr int kColourKind = 13;

    cCharaEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cCharaEffectPage() override;

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { DrawColour(); }
    // Fills the swatch with the project palette's colour of the number
    // parameter 4 shows; nothing for a number outside 0..255.
    void DrawColour();

    cCtrlPicture swatch;
    cCtrlPicture::Param swatchParam;

protected:
    void AttachControls() override;
    void ApplyKind(bool ranges, bool defaults) override;
};

void RegisterCharaEffectTemplate();
