/*
 * Drives the effect pages' kind combo and five parameter edits from an EffectKindVocabulary. Bind
 * ties the controls to a record's m_nKind and m_nParam. Apply reads the kind shown and sets
 * labels, note, enables, ranges and defaults from the table. Widen opens every range before an
 * entry loads, and rememberedKind carries the last applied kind between calls.
 */
#include "editor/database/effect_kind_params.h"

#include "editor/database/page_items.h"
#include "engine/window/dialog.h"

const EffectKindVocabulary kCharaEffectKinds{CharaEffectTable, kCharaEffectKindCount, CharaEffectNames,
                                             CharaEffectNotes};
const EffectKindVocabulary kScreenEffectKinds{ScreenEffectTable, kScreenEffectKindCount, ScreenEffectNames,
                                              ScreenEffectNotes};

void cEffectKindParams::Bind(cEdEffectBase& record, int minimum, int maximum) {
    SizeCtrls(combo, 1);
    combo[0].SetParam(kKind, &record.m_nKind, Cp932Items(kinds.names), 1);
    SizeCtrls(edits, kEffectParamCount);
    for (int p = 0; p < kEffectParamCount; ++p)
        edits[static_cast<std::size_t>(p)].SetParam(kEditIds[p], &record.m_nParam[p], minimum, maximum, kSpinIds[p], 1);
}

int cEffectKindParams::ShownKind() const { return combo.empty() ? 0 : combo[0].ctrl.GetValue(); }

const EffectParamRange& cEffectKindParams::Param(int kind, int p) const {
    // Kind 0, any kind past the table, and any bad parameter index all fall back to
    // table[0].param[0].
    if (kind < 1 || kind >= kinds.kindCount || p < 0 || p >= kEffectParamCount) return kinds.table[0].param[0];
    return kinds.table[kind].param[p];
}

void cEffectKindParams::Apply(cDialog& page, bool ranges, bool defaults) {
    const int kind = ShownKind();
    const bool known = kind >= 1 && kind < kinds.kindCount;
    // Notes are indexed by kind - 1, so kind 3 shows notes[2]; an unknown kind shows empty text.
    SetDlgItemTextA(page.hWnd, kNote, Cp932(known ? kinds.notes[kind - 1] : "").c_str());
    for (int p = 0; p < kEffectParamCount; ++p) {
        const EffectParamRange& d = Param(kind, p);
        cCtrlEditVal<int>& e = edits[static_cast<std::size_t>(p)].ctrl;
        SetDlgItemTextA(page.hWnd, kLabelIds[p], Cp932(d.label).c_str());
        // A parameter with an empty label is disabled.
        e.Enable(d.label[0] != '\0');
        if (ranges) {
            e.SetRange(d.minimum, d.maximum);
            // Re-setting the parsed value holds the shown number to the new range.
            e.SetValue(e.Parse());
        }
    }
    // Defaults need a prior Apply (not -1) and a changed kind: remembered 2 with 5 picked fills
    // all five edits with kind 5's defaults.
    if (defaults && rememberedKind != -1 && rememberedKind != kind)
        for (int p = 0; p < kEffectParamCount; ++p) edits[static_cast<std::size_t>(p)].ctrl.SetValue(Param(kind, p).defaultValue);
    rememberedKind = static_cast<std::int8_t>(kind);
}

void cEffectKindParams::Widen() {
    for (auto& e : edits) e.ctrl.SetRange(kWideMin, kWideMax);
}
