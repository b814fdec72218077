// The kind combo and the five parameter edits of the two effect pages: the
// parameters' labels, ranges, enables and defaults follow the kind shown,
// from the kind table of the effect records.
#pragma once

#include <cstdint>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "game/records/effect_records.h"

class cDialog;

// The vocabulary of one effect table.
struct EffectKindVocabulary {
    const EffectKindInfo* table;
    int kindCount;             // entries of the table, kind 0 included
    const char* const* names;  // by kind - 1, UTF-8, ended by ""
    const char* const* notes;  // by kind - 1, UTF-8, ended by ""
};
extern const EffectKindVocabulary kCharaEffectKinds;
extern const EffectKindVocabulary kScreenEffectKinds;

class cEffectKindParams {
public:
    enum : WORD { kKind = 1040, kNote = 1455 };
    static constexpr WORD kEditIds[kEffectParamCount] = {1160, 1161, 1162, 1169, 1171};
    static constexpr WORD kSpinIds[kEffectParamCount] = {1163, 1164, 1057, 1058, 1059};
    static constexpr WORD kLabelIds[kEffectParamCount] = {1165, 1166, 1167, 1168, 1170};
    // The range shown while an entry is loaded, whatever its kind.
    static constexpr int kWideMin = -9999, kWideMax = 9999;

    explicit cEffectKindParams(const EffectKindVocabulary& vocabulary) : kinds(vocabulary) {}

    // Binds the combo and the edits to the record's kind and parameters
    // (before the page's window exists); the edits start at minimum..maximum.
    void Bind(cEdEffectBase& record, int minimum, int maximum);

    // The kind the combo shows (not yet stored).
    int ShownKind() const;
    // The descriptor of a kind's parameter; the unused one for a kind
    // outside the table.
    const EffectParamRange& Param(int kind, int p) const;
    // Labels, note and enables of the kind shown; with ranges, the edits
    // take the kind's ranges and their shown values are held to them; with
    // defaults, a kind other than the remembered one fills every edit with
    // its defaults. The kind shown becomes the remembered one.
    void Apply(cDialog& page, bool ranges, bool defaults);
    // Every edit to -9999..9999, so that loading an entry clamps nothing.
    void Widen();

    const EffectKindVocabulary& kinds;
    CtrlVector<cCtrlCombo<int>> combo;
    CtrlVector<cCtrlEditVal<int>> edits;
    std::int8_t rememberedKind = -1;
};
