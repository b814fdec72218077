// A dialog EDIT bound to one numeric field: it takes only what can form a
// number, turns full-width digits from the input method into ordinary ones,
// keeps the shown value in range while the user types, rounds floating
// values to the decimals of the step, and may drive an up-down item.
#pragma once

#include <string>

#include "engine/window/ctrl.h"

// The up-down item of one numeric edit: it carries the range; the edit
// reacts to its notifications.
class cCtrlSpin : public cCtrl {
public:
    cCtrlSpin() { kind = kSpin; }
    void* value = nullptr;
    HWND edit = nullptr;
    double step = 0, minimum = 0, maximum = 0;
};

// Type codes of the bound field, fixed at compile time.
template <class T>
inline constexpr int kEditTypeCode = -1;
template <> inline constexpr int kEditTypeCode<char> = 0;
template <> inline constexpr int kEditTypeCode<unsigned char> = 1;
template <> inline constexpr int kEditTypeCode<short> = 2;
template <> inline constexpr int kEditTypeCode<unsigned short> = 3;
template <> inline constexpr int kEditTypeCode<int> = 4;
template <> inline constexpr int kEditTypeCode<unsigned int> = 5;
template <> inline constexpr int kEditTypeCode<float> = 6;
template <> inline constexpr int kEditTypeCode<double> = 7;

// The number of decimals a step shows: 1 gives 0, 0.5 gives 1, 0.25 gives 2.
int CountDecimals(double step);

template <class T>
class cCtrlEditVal : public cCtrl {
public:
    struct Param {
        WORD id = 0;
        T* value = nullptr;
        T minimum{}, maximum{};
        WORD spinId = 0;
        T step{};
    };

    cCtrlEditVal() { kind = kNumEdit; }
    ~cCtrlEditVal() override;

    static void SetParam(Param& p, WORD item, T* value, T minimum, T maximum, WORD spinItem, T step);
    void Attach(cDialog* owner, const Param& p);

    static int GetTypeCode() { return kEditTypeCode<T>; }
    // Reads and cleans the shown text: the value it stands for; sets the
    // editing flag (empty text) and the pending text.
    T Parse();
    void Format(T value, int force);
    void SetValue(T value);
    void SetRange(T minimum, T maximum);

    void Enable(int flag) override;
    void DataToCtrl() override;
    void CtrlToData() override;
    void OnChange() override;
    void OnCommit() override;
    int OnNotify(WPARAM wParam, LPARAM lParam) override;

    int editKind = 0;
    T* value = nullptr;
    cCtrlSpin spin;
    T minimum{}, maximum{}, step{};
    int typeCode = -1;
    int floating = 0;
    int decimals = 0;
    int editing = 0;
    std::string pending;
    int busy = 0;
    WNDPROC savedProc = nullptr;

private:
    static LRESULT EditValProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    T EmptyValue() const { return minimum > T{} ? minimum : T{}; }
};

extern template class cCtrlEditVal<char>;
extern template class cCtrlEditVal<unsigned char>;
extern template class cCtrlEditVal<short>;
extern template class cCtrlEditVal<int>;
extern template class cCtrlEditVal<double>;
