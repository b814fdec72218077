// Animation sets, animations and animation patterns of the database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/record_lists.h"

// One step of an animation: a cell, its display time and the flag
// "コマンドを実行する".
class cEdAnimePattern : public cSaveRecord {
public:
    std::int32_t m_nCell = 0;
    std::int32_t m_nTime = 1;     // tenths of a second
    std::int32_t m_nExecCmd = 0;

    cEdAnimePattern() = default;
    explicit cEdAnimePattern(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
};

template <>
inline constexpr bool kReadOverListElements<cEdAnimePattern> = true;
template <>
inline constexpr bool kListUnseenWhileRead<cEdAnimePattern> = true;

class cEdAnime : public cSaveRecord {
public:
    std::string m_strName;
    std::vector<cEdAnimePattern> m_vPattern;
    std::int16_t m_nSampleNo = 0;
    std::uint8_t m_cSampleKind = 1;   // 0 block, 1 chara, 2 item, 3 shot, 4 own bitmap
    std::int16_t m_nSampleCell = 0;

    cEdAnime();
    // Without the pattern list, which Read replaces.
    explicit cEdAnime(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();
};

template <>
inline constexpr bool kReadOverListElements<cEdAnime> = true;
template <>
inline constexpr bool kListUnseenWhileRead<cEdAnime> = true;

constexpr int kBaseAnimeCount = 4;

class cEdAnimeSet : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nShiftInvincible = 0;
    std::int32_t m_nShiftBlock = 0;
    std::int32_t m_nShiftFly = 0;
    std::vector<cEdAnime> m_vAnime;  // entries 0 to 3: the four base animations

    cEdAnimeSet();
    // The default shifts without the animations, which Read replaces.
    explicit cEdAnimeSet(ReadTarget) : m_nShiftInvincible(4), m_nShiftBlock(8) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();
};
