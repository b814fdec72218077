// Page "画面エフェクト": screen effects of thirteen kinds, five parameters
// each.
#pragma once

#include "editor/database/effect_kind_page.h"
#include "game/records/effect_records.h"

constexpr WORD kIdScreenEffectPage = 235;

class cScreenEffectPage : public cEffectKindPage<cEdScrEffect> {
public:
    enum : WORD { kList = 1224 };

    cScreenEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cScreenEffectPage() override;
};

// The layout of the two effect pages' fields after their entry list.
void AddEffectKindItems(platform::DialogTemplate& t);
void RegisterScreenEffectTemplate();
