// A drop-down list bound to one field: the field holds the selected position
// plus an offset, or the entry of a value table at that position. The items
// come from a string table (ended by an empty string) or a string vector.
#pragma once

#include <string>
#include <vector>

#include "engine/window/ctrl.h"

template <class T>
class cCtrlCombo : public cCtrl {
public:
    struct Param {
        WORD id = 0;
        T* value = nullptr;
        const char* const* table = nullptr;
        const std::vector<std::string>* strings = nullptr;
        int offset = 0;
        const std::vector<T>* values = nullptr;
    };

    cCtrlCombo() { kind = kCombo; }

    static void SetParam(Param& p, WORD item, T* value, const char* const* table, int offset);
    static void SetParam(Param& p, WORD item, T* value, const std::vector<std::string>* strings, int offset);
    void Attach(cDialog* owner, const Param& p);

    int DataToPos(T v) const;
    T PosToData(int pos) const;
    void DataToCtrl() override;
    void CtrlToData() override;
    T GetValue() const;
    void SelectData(T v);
    void SetItems(const char* const* table);
    void SetItems(const std::vector<std::string>* strings);
    void Refill();
    void Adjust();
    void SetMin(T minimum);
    // Items of the source in use.
    int ItemCount() const;

    T* value = nullptr;
    const char* const* table = nullptr;
    const std::vector<std::string>* strings = nullptr;
    int offset = 0;
    const std::vector<T>* values = nullptr;

private:
    void Fill();
};

extern template class cCtrlCombo<char>;
extern template class cCtrlCombo<unsigned char>;
extern template class cCtrlCombo<short>;
extern template class cCtrlCombo<int>;
