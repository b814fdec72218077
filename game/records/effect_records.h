// Character effects and screen effects of the database, and the vocabulary of
// their kinds: each kind's name and five parameter descriptors.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/save_record.h"

constexpr int kEffectParamCount = 5;
constexpr int kCharaEffectKindCount = 17;   // kind 0 (none) to 16
constexpr int kScreenEffectKindCount = 14;  // kind 0 (none) to 13

// A parameter a kind does not use has an empty label and 0, 0, 0.
struct EffectParamRange {
    const char* label;
    std::int16_t minimum;
    std::int16_t maximum;
    std::int16_t defaultValue;
};

struct EffectKindInfo {
    EffectParamRange param[kEffectParamCount];
};

// Indexed by kind; the labels are UTF-8.
extern const EffectKindInfo CharaEffectTable[kCharaEffectKindCount];
extern const EffectKindInfo ScreenEffectTable[kScreenEffectKindCount];
// Names by kind - 1, ended by "".
extern const char* const CharaEffectNames[];
extern const char* const ScreenEffectNames[];
// Notes on the drawing speed with and without Direct3D, by kind - 1, ended
// by "".
extern const char* const CharaEffectNotes[];
extern const char* const ScreenEffectNotes[];

// The members and file layout that both effect records share. Parameter 1
// (m_nParam[0]) is the run time in tenths of a second.
class cEdEffectBase : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nKind = 1;
    std::int32_t m_nParam[kEffectParamCount] = {};

    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;

    // A parameter that files up to version 510 did not have.
    struct AddedParam {
        int kind;
        int param;  // index into m_nParam
    };

protected:
    cEdEffectBase(const EffectKindInfo* table, const AddedParam* added, int addedCount);

private:
    const EffectKindInfo* table_;
    const AddedParam* added_;
    int addedCount_;
};

constexpr std::uint32_t kLastVersionWithoutRoughness = 510;

class cEdCharaEffect : public cEdEffectBase {
public:
    cEdCharaEffect();
    explicit cEdCharaEffect(ReadTarget) : cEdCharaEffect() {}
};

class cEdScrEffect : public cEdEffectBase {
public:
    cEdScrEffect();
    explicit cEdScrEffect(ReadTarget) : cEdScrEffect() {}
};
