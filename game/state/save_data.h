// The game progress of a player: the world-map and stage-select position,
// lives, scores and their totals, the common variables and world switches,
// the status stock, the best values per stage and the settings of the play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/save_records.h"
#include "platform/sys/local_time.h"

// One stage of the stage-select list.
class cSaveStage : public cSaveRecord {
public:
    std::int32_t m_bCleared = 0;
    std::int32_t m_nStageBest = 0;

    cSaveStage() { RegisterFields(DataVersion); }
    void RegisterFields(std::uint32_t version) override;
};

constexpr int kStockGroups = 25;
constexpr int kSwitchCount = 1000;
constexpr int kCommonCount = 1001;
constexpr std::int32_t kInfiniteLives = 999999;

class cSaveData : public cSaveRecord {
public:
    std::int32_t m_bStockSaved = 0;
    std::int32_t m_nMapX = 0;
    std::int32_t m_nMapY = 0;
    std::int32_t m_nClearAction = 0;
    std::int32_t m_nWorld = 0;
    std::int32_t m_bInStage = 0;
    std::int32_t m_nEntrySwitch = 0;
    std::int32_t m_nEntryValue1 = 0;
    std::int32_t m_nEntryValue2 = 0;
    std::int32_t m_nStage = 0;
    std::int32_t m_nArea = 0;
    std::int32_t m_nStartLives = 0;
    std::int32_t m_nLives = 0;
    std::int32_t m_nScore = 0;
    std::int32_t m_nWorldScore = 0;     // score total, the first ranking value
    std::int32_t m_nBestTotal = 0;      // total of the stages' best values
    std::int32_t m_nTotalTime = 0;      // remaining time, seconds
    std::int32_t m_nTotalClearTime = 0; // clear time, hundredths of a second
    std::int32_t m_nTotalHp = 0;
    std::int32_t m_nTotalSp = 0;
    std::int32_t m_bAreaFile = 0;
    std::int32_t m_nNextArea = 0;
    std::int32_t m_nBgm = 0;            // the stage music playing
    std::int32_t m_bBgmLoop = 0;        // its loop value
    std::int32_t m_nEventPage = 0;
    std::int32_t m_bBackToMap = 0;
    std::int32_t m_nCursorX = 0;
    std::int32_t m_nCursorY = 0;
    std::int32_t m_nOpenStages = 0;
    std::int32_t m_nKeptLives = 0;
    std::int32_t m_nKeptWorldScore = 0;
    std::int32_t m_nSlot = 0;
    std::int32_t m_bAutoSave = 0;
    std::int32_t m_bShowRanking = 0;
    std::int32_t m_nRankingTable = 0;
    std::int32_t m_bNextPos = 0;
    std::int32_t m_nNextPosX = 0;
    std::int32_t m_nNextPosY = 0;
    std::int32_t m_nNextDir = 0;
    // The fourth stored integer of older files; nothing reads it.
    std::int32_t m_nOldClearAction = 0;
    // Set when the stage select started the stage; not stored.
    std::int32_t m_bFromStageSelect = 0;

    std::string m_sStageBase;
    std::string m_sStageKey;
    std::string m_sNextStage;
    std::string m_sRankName;

    SYSTEMTIME m_Stamp;
    std::vector<std::int32_t> m_vStockFlags;
    std::vector<cSaveChara> m_vStock;
    std::vector<cSaveResult> m_vBest;
    std::vector<cSaveStage> m_vStages;
    std::vector<std::int32_t> m_vSwitches;
    std::vector<std::int32_t> m_vCommon;
    std::vector<std::int32_t> m_vKeptCommon;

    cSaveData() { RegisterFields(DataVersion); }
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cSaveData would otherwise make its own copy code.
    cSaveData(const cSaveData&);
    cSaveData(cSaveData&&) noexcept;
    cSaveData& operator=(const cSaveData&);
    cSaveData& operator=(cSaveData&&) noexcept;
    ~cSaveData() override;
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // New-game values with stageCount entries in the stage-select list.
    void Reset(int stageCount);
    // Keeps the positions and the stage list within the loaded project.
    void Normalize();

    // Saves as story slot n; 1 when the file was written (the slot is then
    // marked used), 0 otherwise with the old slot file untouched.
    int SaveSlot(int n);
    // 1 when slot n was read; a missing, too new or damaged slot leaves the
    // record unchanged and gives 0.
    int LoadSlot(int n);
    int LoadChallenge();
    // Saves as the challenge file; 1 when it was written, 0 otherwise with
    // the old file untouched.
    int SaveChallenge();

    // The five ranking totals := 0; the best total is not one of them.
    void ClearRankingTotals();

    // Base name, area flag, entrance values and key from a stage file name.
    void SetStageFile(const std::string& name, int entrySwitch, int value1, int value2);
    // Keeps value as the stage's best when it beats the stored one.
    void RecordBest(const std::string& base, const std::string& key, int entrySwitch, int value1, int value2,
                    int value);
    std::int32_t GetBest(const std::string& key) const;
    // The best total over the stage entrances the world map still holds.
    void RecountBestTotal();
    void KeepStageStart();
    // Returns the restored world score.
    std::int32_t RestoreStageStart(int retry);
    // Stocks the groups selected in the system data from one player's
    // definition and live values.
    void StoreStock(int player, const cEdChara& definition, std::int32_t hp, std::int32_t sp, std::int16_t effect,
                    std::int8_t effectValue, std::int8_t effectFlag, std::int32_t time, std::int32_t lives,
                    std::int32_t bgm);
    // Copies the kept groups back; the stage's remaining time and music
    // number go to time and bgm when given.
    void RestoreStock(int player, cEdChara& definition, std::int32_t* time = nullptr, std::int32_t* bgm = nullptr);
    void RestoreStockHpSp(int player, std::int32_t& hp, std::int32_t& sp) const;
    void ForgetStockAfterDeath();
    void NextWorld();

private:
    // Reads path into a copy and takes it only when the whole file was read.
    int LoadWhole(const char* path);
    // Lives on load with the settings of play mode mode.
    void ApplyModeLives(int mode);
};

// Appends "_cNNN_V" before a final "." of key.
void AppendEntranceSuffix(std::string& key, int entrySwitch, int value1, int value2);
// Steps save.m_nRankingTable over the tables that play mode mode shows.
void MoveCursorToEnabled(cSaveData& save, int mode, int steps);
void MoveCursorToEnabled(int mode, int steps);

// The live progress, the copy taken at a stage start and the one before.
extern cSaveData SaveData;
extern cSaveData AttemptSaveData;
extern cSaveData PrevAttemptSaveData;
