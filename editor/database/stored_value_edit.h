// A numeric edit of the record pages that shows a stored value its range
// does not allow as it is (where the anime pages' cCtrlKeptEdit shows it
// held to the range), and keeps it when the controls are saved, until the
// user changes it: OK on an unchanged record changes nothing. The range
// still limits what the user types and what the spin steps to.
//
// keepOutside: every value outside the range is kept; otherwise only the
// value `none` (the graphic number's 0, "no graphic").
#pragma once

#include "editor/dialogs/ctrl_edit_val.h"

template <class T>
class cCtrlStoredEdit : public cCtrlEditVal<T> {
public:
    void DataToCtrl() override;
    void CtrlToData() override;
    // While a kept value is shown, its own change notifications keep it.
    void OnChange() override;
    void OnCommit() override;
    // The value shown: a kept one as it is, else held to the range.
    T Shown();
    bool Keeps(T v) const {
        return keepOutside ? (v < this->minimum || v > this->maximum) : v == none;
    }

    bool keepOutside = false;
    T none{};

private:
    // True while the kept value is still what the edit shows.
    bool ShowsKept();

    bool showingKept_ = false;
    T kept_{};
    std::string keptText_;
};

extern template class cCtrlStoredEdit<short>;
extern template class cCtrlStoredEdit<int>;
