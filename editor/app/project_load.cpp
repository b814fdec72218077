/*
 * Loads a project into the editor's globals. The order is: common variable names, the database,
 * system data, project options, the common palette and the world map. Then come the colour tables,
 * the standard pictures and their composed strips, and the character bitmaps. Each record is read
 * into a copy and assigned only on success, and `LoadProject` stops at the first failure. Records
 * loaded before that failure keep their new values. The picture table reads the stage and world
 * map globals, so the world map must be loaded first. `UpgradeProject` then rewrites files older
 * than the current data version.
 */
#include "editor/app/project_load.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editor/app/stage_edit_state.h"
#include "editor/model/common_var_names.h"
#include "editor/model/load_report.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/project_paths.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

// Filled only after `Palette2.bmp` has been read completely into a local table, so a failed read
// leaves the previous contents.
RGBQUAD ConversionPalette[256];

namespace {

constexpr const char* kPalettePath = "bmp\\plt\\Palette.bmp";
constexpr const char* kConversionPalettePath = "bmp\\plt\\Palette2.bmp";

// A record read into a copy, so that a refused file leaves nothing
// half-read; the editor's message names a file that failed.
template <class T>
bool LoadRecord(T& target, const char* path) {
    // The copy starts from the current values; `target` is assigned only when `Load` succeeds.
    T loaded = target;
    if (!loaded.Load(path)) {
        ReportEditorLoadFailure(path);
        return false;
    }
    target = loaded;
    return true;
}

// The standard pictures' files and parameters, in slot order (slots 0 and
// 23 take their names from the stage and the world map).
struct PictureEntry {
    const char* file;
    int cell;
};
// Indexed by picture slot below `kPicBlockStrip`. A nonzero cell is passed to the loader as the
// mirror cell width (32 or 16).
constexpr PictureEntry kPictureFiles[kPicBlockStrip] = {
    {nullptr, 0},
    {"bmp\\Block.bmp", 0},
    {"bmp\\Character1.bmp", 0},
    {"bmp\\Character1.bmp", 32},
    {"bmp\\Character2.bmp", 0},
    {"bmp\\Character2.bmp", 32},
    {"bmp\\Character3.bmp", 0},
    {"bmp\\Character3.bmp", 32},
    {"bmp\\Character4.bmp", 0},
    {"bmp\\Character4.bmp", 32},
    {"bmp\\Character5.bmp", 0},
    {"bmp\\Character5.bmp", 32},
    {"bmp\\Character6.bmp", 0},
    {"bmp\\Character6.bmp", 32},
    {"bmp\\Character7.bmp", 0},
    {"bmp\\Character7.bmp", 32},
    {"bmp\\Character8.bmp", 0},
    {"bmp\\Character8.bmp", 32},
    {"bmp\\Item.bmp", 0},
    {"bmp\\Item_Mini.bmp", 0},
    {"bmp\\Shot.bmp", 0},
    {"bmp\\Shot.bmp", 16},
    {"bmp\\Mark.bmp", 0},
    {nullptr, 0},
    {"bmp\\WorldMapChip.bmp", 0},
    {"bmp\\WorldEvent.bmp", 0},
    {"bmp\\Symbol.bmp", 0},
    {"bmp\\Accessory.bmp", 0},
};

void SetName(BitmapLoadParams& p, const std::string& name) {
    // `snprintf` truncates a name that is too long and always terminates the buffer.
    std::snprintf(p.fileName, sizeof p.fileName, "%s", name.c_str());
}

// The table of the 33 slots for the open stage and world map.
void FillPictureTable() {
    for (int i = 0; i < kStdPictureCount; ++i) {
        BitmapLoadParams p;
        // Slots from `kPicBlockStrip` on are not files but blank 8-bit 256 x 480 canvases with a
        // mask, which `ComposeStdPictures` draws into.
        if (i >= kPicBlockStrip) {
            SetName(p, "E");
            p.emptyBits = 8;
            p.withMask = 1;
            p.emptyWidth = 256;
            p.emptyHeight = 480;
        } else if (i == kPicBack || i == kPicWorldBack) {
            p.emptyBits = 0;
            p.withMask = 0;
        } else {
            SetName(p, kPictureFiles[i].file);
            p.withMask = 1;
            p.mirrorCellWidth = kPictureFiles[i].cell;
        }
        StdPictureTable[i] = p;
    }
    // Only the first background entry of the stage counts. An empty name, with no background or no
    // world back image, makes `LoadStdPictures` skip that slot.
    const std::string stageBack =
        CurrentStage.m_vBackground.empty() ? std::string() : CurrentStage.m_vBackground.front().m_strImage;
    SetName(StdPictureTable[kPicBack], stageBack);
    SetName(StdPictureTable[kPicWorldBack], WorldMap.m_bBackImage ? WorldMap.m_strBackImage : std::string());
}

bool LoadStdPictures() {
    FillPictureTable();
    for (int i = 0; i < kStdPictureCount; ++i) {
        cMemDC& picture = StdPictures[i];
        // Destroyed first so that a skipped or failed optional slot is left empty instead of
        // keeping the previous project's picture.
        picture.Destroy();
        BitmapLoadParams& p = StdPictureTable[i];
        const bool optional = i == kPicBack || i == kPicWorldBack;
        // The two back pictures are optional. An empty name is skipped silently, a name outside
        // the project is reported and skipped, and a load failure is skipped silently. A failing
        // required picture is reported and ends the load; slots after it are left untouched.
        if (optional && p.fileName[0] == '\0') continue;
        if (optional && !IsProjectLocalPath(p.fileName)) {
            // A picture named outside the project is not opened: missing.
            ErrBoxF("%s が読み込めません！", platform::Cp932ToUtf8(p.fileName).c_str());
            continue;
        }
        if (picture.LoadBitmapFile(p)) continue;
        if (optional) continue;
        ErrBoxF("%s が読み込めません！", platform::Cp932ToUtf8(p.fileName).c_str());
        return false;
    }
    return true;
}

// The strips that the palettes and the stage view draw from.
void ComposeStdPictures() {
    // Every strip is cleared to black first, so areas without a source stay black.
    for (int i = kPicBlockStrip; i <= kPicMarkStrip; ++i) StdPictures[i].Fill(RGB(0, 0, 0));
    cMemDC& blocks = StdPictures[kPicBlockStrip];
    blocks.Draw(0, 0, StdPictures[kPicBlock].Width(), StdPictures[kPicBlock].Height(), StdPictures[kPicBlock], 0, 0,
                1);
    cMemDC& charas = StdPictures[kPicCharaStrip];
    for (int j = 0; j < 8; ++j) {
        // Column j of the character strip is the leftmost 32 pixels of the sheet `CharaSheetSlot`
        // gives for character j + 1.
        const cMemDC& sheet = StdPictures[CharaSheetSlot(j + 1, false)];
        charas.Draw(32 * j, 0, 32, sheet.Height(), sheet, 0, 0, 1);
    }
    cMemDC& items = StdPictures[kPicItemStrip];
    const cMemDC& itemSheet = StdPictures[kPicItem];
    // The item strip takes the 32-pixel column at source x = 64 * j.
    for (int j = 0; j < 8; ++j) items.Draw(32 * j, 0, 32, itemSheet.Height(), itemSheet, 64 * j, 0, 1);
    cMemDC& shots = StdPictures[kPicShotStrip];
    const cMemDC& shotSheet = StdPictures[kPicShot];
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 30; ++k)
            shots.Draw(64 * j + 32 * (k / 15) + 8, 32 * (k % 15) + 8, 16, 16, shotSheet, 32 * j, 16 * k, 1);
    cMemDC& marks = StdPictures[kPicMarkStrip];
    marks.Draw(0, 0, StdPictures[kPicMark].Width(), StdPictures[kPicMark].Height(), StdPictures[kPicMark], 0, 0, 1);
}

// The default stage of "data", copied from "default" when "data" has none.
void InstallDefaultStage() {
    const char* ext = FileExtTable[kExtStage];
    std::string found;
    // Nothing is done if the default stage already exists or there is no source to copy from.
    if (FindVersionedFile(found, ProjectPathTable[kPathDefaultStage], ext)) return;
    if (!FindVersionedFile(found, ProjectPathTable[kPathDefaultStage + 1], ext)) return;
    std::string base;
    ReplaceExt(base, ProjectPathTable[kPathDefaultStage], ext);
    // The target keeps the last four characters of the found file's name, so the copy carries the
    // same ending as its source. An existing target is never overwritten.
    const std::string target = base + found.substr(found.size() - 4);
    if (platform::FileExists(target)) return;
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(found, bytes) || !platform::WriteFileAtomic(target, bytes.data(), bytes.size()))
        Report("%s のコピーに失敗しました", platform::Cp932ToUtf8(target).c_str());
}

bool LoadColourTables() {
    if (!LoadImagePalette(kPalettePath)) {
        ErrBoxF("パレットの生成に失敗！\n%s が見つかりません！", kPalettePath);
        return false;
    }
    // Palette index 0 is the transparent colour and index 15 the mask colour.
    SetTransparentIndex(&ProjectPalette[0]);
    SetMaskIndex(&ProjectPalette[15]);
    RGBQUAD second[256] = {};
    if (!ReadBmpColourTable(second, kConversionPalettePath)) {
        ErrBoxF("パレットの生成に失敗！\n%s が見つかりません！", kConversionPalettePath);
        return false;
    }
    std::memcpy(ConversionPalette, second, sizeof ConversionPalette);
    const std::uint8_t* c = SystemData.m_rgbTransparent;
    // The bytes are packed with c[0] highest, for example {0x10, 0x20, 0x30} gives 0x102030.
    SetTransparentColour(static_cast<std::uint32_t>(c[2]) | (static_cast<std::uint32_t>(c[1]) << 8) |
                         (static_cast<std::uint32_t>(c[0]) << 16));
    return true;
}

}  // namespace

bool CreateEditorDefaultData(HWND owner) {
    const bool haveData = platform::IsDirectory(ProjectPathTable[kPathData]);
    // Fails only when neither the data folder nor the default folder exists. Otherwise the result
    // is that of `CreateDefaultData`, which is called even when data already exists.
    if (!haveData && !platform::IsDirectory(ProjectPathTable[kPathDefault])) {
        const std::string folder = platform::CurrentNativeFolder();
        std::fprintf(stderr, "Tessaly: no \"data\" and no \"default\" folder in %s\n", folder.c_str());
        ErrBoxF("「data」フォルダが見つかりません！\n「default」フォルダもないため作成できません。\n%s", folder.c_str());
        return false;
    }
    return CreateDefaultData(owner) != 0;
}

bool LoadProject() {
    if (!LoadCommonVarNames(GValInfo, ProjectPathTable[kPathGValInfo])) return false;
    {
        cDatabase loaded = Database;
        // The database is loaded into a copy, with the editor's failure reporter as callback, and
        // replaces `Database` only on success.
        if (!loaded.Load(&ReportEditorLoadFailure)) return false;
        Database = loaded;
    }
    if (!LoadRecord(SystemData, ProjectPathTable[kPathSystem])) return false;
    // The options first: the common palette fills missing entries from
    // their default records.
    if (!LoadRecord(PrjOption, ProjectPathTable[kPathPrjOption])) return false;
    if (!LoadRecord(CommonPalette, ProjectPathTable[kPathCommonPalette])) return false;
    if (!LoadRecord(WorldMap, ProjectPathTable[kPathWorldMap])) return false;
    InstallDefaultStage();
    if (!LoadColourTables()) return false;
    if (!LoadStdPictures()) return false;
    ComposeStdPictures();
    if (!LoadCharaBitmaps(CharaBitmaps, Database.m_vCharaExcBmp)) return false;
    // After a load no stage is open, whatever was open before.
    StageEditState.m_bStageOpen = 0;
    StageEditState.m_strPath.clear();
    UpgradeProject();
    return true;
}

void UpgradeProject() {
    // System data and the world map are rewritten only when their files are older than
    // `kCurrentDataVersion`; the database is saved on every call.
    if (IsFileOlder(ProjectPathTable[kPathSystem], kCurrentDataVersion)) SystemData.SaveFile(false);
    Database.Save(true);
    if (IsFileOlder(ProjectPathTable[kPathWorldMap], kCurrentDataVersion)) WorldMap.Save(ProjectPathTable[kPathWorldMap]);
}
