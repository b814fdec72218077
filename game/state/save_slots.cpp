/*
 * Saves and loads the story slots and the challenge file. Saving creates the folder, then writes
 * the file. Loading reads into a copy through LoadWhole, so a failed read changes nothing. After a
 * load, lives follow play mode 0 for a slot or 1 for the challenge. SaveSlots holds the slot
 * summaries: LoadSaveSlotList refreshes them from the files, and each successful SaveSlot updates
 * its own.
 */
#include "game/state/save_slots.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "game/state/game_objects.h"
#include "platform/sys/files.h"

namespace {

constexpr const char* kSlotPrefix = "user_data\\story\\Story";

}  // namespace

const char* const kChallengeFile = "user_data\\challenge\\Challenge.dat";

// The copy starts from the current values. Only a Load that reports success replaces *this.
int cSaveData::LoadWhole(const char* path) {
    cSaveData loaded = *this;
    if (!loaded.Load(path)) return 0;
    *this = loaded;
    return 1;
}

// A mode outside either list changes nothing. An infinite mode sets both values to kInfiniteLives.
// Otherwise, lives stored as kInfiniteLives go back to the mode's lives count.
void cSaveData::ApplyModeLives(int mode) {
    const auto& infinite = SystemData.m_vInfiniteLives;
    const auto& lives = SystemData.m_vLives;
    const std::size_t m = static_cast<std::size_t>(mode);
    if (m < infinite.size() && infinite[m]) {
        m_nStartLives = kInfiniteLives;
        m_nLives = kInfiniteLives;
    } else if (m_nLives == kInfiniteLives && m < lives.size()) {
        m_nLives = lives[m];
    }
}

// The best total and the stamp are refreshed first, so both the file and the slot summary carry
// them. Errors from create_directories are dropped; a missing folder shows up as Save failing.
int cSaveData::SaveSlot(int n) {
    RecountBestTotal();
    GetLocalTime(&m_Stamp);
    std::error_code ec;
    std::filesystem::create_directories(platform::NativePath("user_data\\story"), ec);
    const std::string path = SlotFileName(n);
    if (!Save(path.c_str())) {
        Report("%s の保存に失敗しました", path.c_str());
        return 0;
    }
    // n must be a valid index of SaveSlots.
    VectorAt(SaveSlots, n).SetFromSave(*this);
    return 1;
}

int SaveSlotReported(cSaveData& save, int n) {
    if (save.SaveSlot(n)) return 1;
    // A program that is stopping saves nothing and says nothing more.
    if (!StopFlag.load()) ErrBoxF("%s の保存に失敗しました！", SlotFileName(n).c_str());
    return 0;
}

int cSaveData::LoadSlot(int n) {
    if (!LoadWhole(SlotFileName(n).c_str())) return 0;
    ApplyModeLives(0);
    return 1;
}

int cSaveData::LoadChallenge() {
    if (!LoadWhole(kChallengeFile)) return 0;
    ApplyModeLives(1);
    return 1;
}

int cSaveData::SaveChallenge() {
    std::error_code ec;
    std::filesystem::create_directories(platform::NativePath("user_data\\challenge"), ec);
    if (!Save(kChallengeFile)) {
        Report("%s の保存に失敗しました", kChallengeFile);
        return 0;
    }
    return 1;
}

void cSaveSlotInfo::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_bUsed);
}

void cSaveSlotInfo::SetFromSave(const cSaveData& save) {
    m_bUsed = 1;
    m_SlotStamp = save.m_Stamp;
}

// Slot n is written as n + 1 with at least two digits: 0 gives Story01.dat and 98 gives
// Story99.dat.
void SlotFileName(char* buffer, int n) { std::snprintf(buffer, 260, "%s%02d.dat", kSlotPrefix, n + 1); }

std::string SlotFileName(int n) {
    char buffer[260];
    SlotFileName(buffer, n);
    return buffer;
}

// One reset record is reused for every slot; each Read overwrites the stamp that SetFromSave
// copies. A missing file marks the slot unused.
void LoadSaveSlotList(std::vector<cSaveSlotInfo>& slots) {
    cSaveData temp;
    temp.Reset(0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        cSaveSlotInfo& slot = slots[i];
        DataFile* file = OpenDataFile(SlotFileName(static_cast<int>(i)).c_str());
        if (!file) {
            slot.m_bUsed = 0;
            continue;
        }
        temp.Read(file);
        // A damaged slot cannot be continued: it shows as empty.
        if (file->Damaged()) {
            slot.m_bUsed = 0;
        } else {
            slot.SetFromSave(temp);
        }
        CloseDataFile(file);
    }
}

// One summary for each of the 99 slots.
std::vector<cSaveSlotInfo> SaveSlots(kSaveSlotCount);
