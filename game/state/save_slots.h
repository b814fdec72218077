// The story save slots: their file names, their summaries and the slot list.
#pragma once

#include <string>
#include <vector>

#include "game/state/save_data.h"

struct DDSURFACEDATA;

constexpr int kSaveSlotCount = 99;

// Summary of one story slot.
class cSaveSlotInfo : public cSaveRecord {
public:
    std::int32_t m_bUsed = 0;
    SYSTEMTIME m_SlotStamp;

    cSaveSlotInfo() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
    void SetFromSave(const cSaveData& save);
    // The date of a used slot, with game font 1.
    void DrawDate(DDSURFACEDATA* target, int x, int y) const;
};

// "user_data\story\StoryNN.dat" for slot n (0 to 98 give 01 to 99).
void SlotFileName(char* buffer, int n);
std::string SlotFileName(int n);
extern const char* const kChallengeFile;

// SaveSlot, with an error box when the save failed.
int SaveSlotReported(cSaveData& save, int n);

// Refreshes every element from the slot files.
void LoadSaveSlotList(std::vector<cSaveSlotInfo>& slots);

// Rows of the slot list from slot `first` on, 16 dots each, in a window
// 320 dots wide, with game font 1: the slot number and, when used, its date.
void DrawSaveSlotList(DDSURFACEDATA* target, int x, int y, const std::vector<cSaveSlotInfo>& slots, int first,
                      int rows);

extern std::vector<cSaveSlotInfo> SaveSlots;
