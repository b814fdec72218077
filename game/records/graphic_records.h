// Database records of graphics kept in bitmap files: a character's own
// bitmap, sword types with their positions, and effect animations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/record_lists.h"

// The flag "ファイル名と同じ" did not survive files older than this version.
constexpr std::uint32_t kNameFlagKeptFrom = 153;

class cEdCharaExcBmp : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nNameFromFile = 0;
    std::string m_strFile;
    std::int32_t m_nGiant = 0;
    std::int32_t m_nGiantSize = 2;  // n: the giant is n x n blocks

    cEdCharaExcBmp() = default;
    explicit cEdCharaExcBmp(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
};

class cEdSwordPos : public cSaveRecord {
public:
    std::int32_t m_nOffsetX = 0;
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nFlipX = 1;
    std::int32_t m_nFlipY = 0;
    std::int32_t m_nDir = 0;  // 0 front, 1 back, 2 up, 3 down
    std::int32_t m_nSrcX = 0;
    std::int32_t m_nSrcY = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nTime = 0;  // tenths of a second

    cEdSwordPos() = default;
    explicit cEdSwordPos(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
};

template <>
inline constexpr bool kReadOverListElements<cEdSwordPos> = true;
template <>
inline constexpr bool kListUnseenWhileRead<cEdSwordPos> = true;

// Names of the sword directions, ended by "".
extern const char* const SwordDirNames[];

class cEdSwordType : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nNameFromFile = 0;
    std::string m_strBmpLeft;
    std::string m_strBmpRight;
    std::vector<cEdSwordPos> m_vPos;

    cEdSwordType();
    // Without the positions, which Read replaces.
    explicit cEdSwordType(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();
};

class cEdEffectFrame : public cSaveRecord {
public:
    std::int32_t m_nCell = 0;
    std::int32_t m_nTime = 1;  // tenths of a second

    cEdEffectFrame() = default;
    explicit cEdEffectFrame(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
};

template <>
inline constexpr bool kReadOverListElements<cEdEffectFrame> = true;
template <>
inline constexpr bool kListUnseenWhileRead<cEdEffectFrame> = true;

class cEdEffect : public cSaveRecord {
public:
    std::string m_strName;
    std::int32_t m_nNameFromFile = 0;
    std::string m_strFile;
    std::int32_t m_nWidth = 32;
    std::int32_t m_nHeight = 32;
    std::int32_t m_nAllowGiant = 0;
    std::vector<cEdEffectFrame> m_vFrame;

    cEdEffect();
    // Without the frames, which Read replaces.
    explicit cEdEffect(ReadTarget) {}
    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();
};
