// The two effect pages' common part: a name, a kind combo and five
// parameters whose labels, ranges and defaults follow the kind. Loading an
// entry (selection change, "新規", "クリア", "データ数", cut, paste, delete)
// widens the ranges first, so that nothing is clamped to the kind shown
// before, then applies the loaded entry's kind without defaults; a kind
// picked in the combo applies its ranges and, when it differs from the
// remembered one, its defaults.
#pragma once

#include "editor/database/effect_kind_params.h"
#include "editor/database/nested_table_page.h"

template <class T>
class cEffectKindPage : public cNestedTablePage<T> {
public:
    enum : WORD { kName = 1002 };

    cEffectKindPage(WORD dialogId, cWindow* parent, cWindowGroup* group, std::vector<T>* table, int listInstance,
                    const EffectKindVocabulary& vocabulary)
        : cNestedTablePage<T>(dialogId, parent, group, table, listInstance), params(vocabulary) {
        SizeCtrls(texts, 1);
        texts[0].SetParam(kName, &this->edit.m_strName, 12, 1);
        params.Bind(this->edit, cEffectKindParams::kWideMin, cEffectKindParams::kWideMax);
    }

    CtrlVector<cCtrlText> texts;
    cEffectKindParams params;

protected:
    void AttachControls() override {
        this->AddCtrls(texts);
        this->AddCtrls(params.combo);
        this->AddCtrls(params.edits);
    }
    // Only while the page opens: the kind of the entry shown.
    void UpdateControls() override {
        if (!this->ready) ApplyKind(true, true);
    }
    void OnPageButton(WPARAM wParam, LPARAM) override {
        if (LOWORD(wParam) == cEffectKindParams::kKind && this->ready) ApplyKind(true, true);
    }
    void BeforeEntryOperation() override { params.Widen(); }
    void AfterEntryOperation() override {
        cNestedTablePage<T>::AfterEntryOperation();
        if (this->ready) ApplyKind(true, false);
    }
    virtual void ApplyKind(bool ranges, bool defaults) { params.Apply(*this, ranges, defaults); }
};
