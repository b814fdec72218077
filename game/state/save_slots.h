// The story save slots: their file names, their summaries and the slot list.
#pragma once

#include <string>
#include <vector>

#include "game/state/save_data.h"

constexpr int kSaveSlotCount = 99;

// Summary of one story slot.
class cSaveSlotInfo : public cSaveRecord {
public:
    std::int32_t m_bUsed = 0;
    SYSTEMTIME m_SlotStamp;

    cSaveSlotInfo() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void SetFromSave(const cSaveData& save);
};

// "user_data\story\StoryNN.dat" for slot n (0 to 98 give 01 to 99).
void SlotFileName(char* buffer, int n);
std::string SlotFileName(int n);
extern const char* const kChallengeFile;

// Refreshes every element from the slot files.
void LoadSaveSlotList(std::vector<cSaveSlotInfo>& slots);

extern std::vector<cSaveSlotInfo> SaveSlots;
