#include "tools/demo_builder/demo_project.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "editor/model/common_var_names.h"
#include "editor/model/edit_config.h"
#include "editor/model/prj_option.h"
#include "engine/core/data_file.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/project_paths.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/records/world_map.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "tools/demo_builder/demo_pictures.h"
#include "tools/demo_builder/demo_stages.h"
#include "tools/demo_builder/editor_pictures.h"
#include "tools/demo_builder/sound_synth.h"

namespace demo {

namespace {

std::string Unix(const char* path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// A path with '/' separators inside a folder (program paths both).
std::string Join(const std::string& folder, const std::string& relative) {
    if (folder.empty()) return relative;
    return folder.back() == '/' ? folder + relative : folder + "/" + relative;
}

// A project path (data\ or default\ entry) inside root.
std::string At(const std::string& root, int entry) { return Join(root, Unix(ProjectPathTable[entry])); }

// Makes a folder and the folders it lies in. A code page 932 byte after a
// lead byte is never '/', so the path splits at its separators.
bool MakeFolderTree(const std::string& folder) {
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        if (!platform::MakeDirectory(folder.substr(0, at))) return false;
    return platform::MakeDirectory(folder);
}

bool WriteBytes(const std::string& path, const void* data, std::size_t size) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolderTree(path.substr(0, slash))) return false;
    return platform::WriteFileAtomic(path, data, size);
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteBytes(path, bytes.data(), bytes.size());
}

// A project path's place: where entry n of the path table is written.
using EntryPath = std::function<std::string(int)>;

// The ten tables of a database; offset 0 for the data entries, 1 for the
// default ones.
bool WriteDatabase(cDatabase& db, const EntryPath& entry, int offset) {
    // As every save of the programs writes them: entry 0 of both effect
    // tables stands for no effect.
    db.AfterLoad();
    bool ok = true;
    ok &= WriteTableFile(db.m_vAnimeSet, entry(kPathAnimeSet + offset).c_str());
    ok &= WriteTableFile(db.m_vAnime, entry(kPathAnime + offset).c_str());
    ok &= WriteTableFile(db.m_vCharaExcBmp, entry(kPathBmpCharaExc + offset).c_str());
    ok &= WriteTableFile(db.m_vSwordType, entry(kPathSwordType + offset).c_str());
    ok &= WriteTableFile(db.m_vEffect, entry(kPathEffect + offset).c_str());
    ok &= WriteTableFile(db.m_vCharaEffect, entry(kPathCharaEffect + offset).c_str());
    ok &= WriteTableFile(db.m_vScrEffect, entry(kPathScrEffect + offset).c_str());
    ok &= WriteTableFile(db.m_vPicture, entry(kPathPicture + offset).c_str());
    ok &= WriteTableFile(db.m_vSound, entry(kPathSound + offset).c_str());
    ok &= WriteTableFile(db.m_vBgm, entry(kPathBgm + offset).c_str());
    return ok;
}

// The files only the editor reads: the names of the common variables, the
// project options and the default stage, "Default.brek_" and the version.
bool WriteEditorData(const EntryPath& entry, int offset) {
    bool ok = true;
    std::vector<cEdValInfo> names(kCommonVarNames);
    ok &= SaveGValInfo(names, entry(kPathGValInfo + offset).c_str());
    cPrjOption options;
    options.SetDefaults();
    ok &= options.Save(entry(kPathPrjOption + offset).c_str()) != 0;
    cStageData stage;
    stage.SetDefaults();
    std::string stagePath = entry(kPathDefaultStage + offset);
    stagePath.replace(stagePath.size() - 3, 3, std::to_string(kCurrentDataVersion));
    ok &= stage.Save(stagePath.c_str()) != 0;
    return ok;
}

bool MakeFolders(const std::string& root, std::initializer_list<const char*> folders) {
    for (const char* f : folders)
        if (!MakeFolderTree(Join(root, f))) return false;
    return true;
}

std::string SoundPath(const EffectSound& effect) { return std::string("wave\\") + effect.file; }

cWorldMapData DemoWorldMap() {
    cWorldMapData map;
    map.SetDefaults();
    map.SetSize(20, 15);
    map.m_strName = "Tessaly Island";
    // Chips: 0 grass, 1 water (impassable), 2 path, 3 forest, 4 stone.
    const char* names[5] = {"grass", "water", "path", "forest", "stone"};
    map.m_vChips.resize(5);
    for (int i = 0; i < 5; ++i) {
        cEdWorldChip& chip = map.m_vChips[static_cast<std::size_t>(i)];
        chip.m_nNumber = i;
        chip.m_nGraphic = i;
        chip.m_bImpassable = i == 1 ? 1 : 0;
        chip.m_strName = names[i];
    }
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool edge = x < 2 || y < 2 || x > 17 || y > 12;
            int chip = edge ? 1 : ((x * 7 + y * 3) % 11 == 0 ? 3 : 0);
            if (y == 7 && x >= 4 && x <= 15) chip = 2;
            map.Cell(x, y) = chip;
        }
    map.m_nStartX = 4;
    map.m_nStartY = 7;
    // Around the island the screen shows the water chip's colour, so the sea
    // goes on where the view passes the map's edge.
    map.m_nBackColor = kSea;
    const int xs[3] = {6, 10, 14};
    for (int i = 0; i < 3; ++i) {
        cEdWorldEvent event;
        event.SetDefaults();
        event.m_strName = "World " + std::to_string(i + 1);
        cEdWorldEventPage& page = event.m_vPages.at(0);
        page.m_nType = cEdWorldEventPage::kWorld;
        page.m_nGraphic = i + 1;
        page.m_nWorldNumber = i + 1;
        page.m_nCondWorld = i;  // each world opens when the one before is cleared
        page.m_bPlayAfterClear = 1;
        page.m_nClearAction = i == 2 ? 2 : 0;
        page.m_strWorldName = "WORLD " + std::to_string(i + 1);
        page.m_strStartStage = DemoStagePaths()[static_cast<std::size_t>(i)];
        map.AddEventAt(event, xs[i], 7);
    }
    return map;
}

void FillSystemData(cSystemData& system) {
    system.SetDefaults();
    system.m_strTitle = "Tessaly Demo";
    // The title menu is drawn as text, not from GameMode.bmp.
    system.m_bTitlePicture = 0;
    // Space pauses play (and leaves a replay through the pause menu).
    system.m_bSpacePause = 1;
    // The challenge list offers the demo's worlds, each with its stage.
    system.m_nChallengeWorlds = static_cast<std::int32_t>(DemoStagePaths().size());
    system.m_bChallengeAllWorlds = 1;
    const auto& effects = DemoEffects();
    for (std::size_t i = 0; i < system.m_vSysSounds.size(); ++i)
        system.m_vSysSounds[i] = SoundPath(effects[i % effects.size()]);
}

void FillDatabase(cDatabase& db) {
    db.SetDefaults();
    const auto& effects = DemoEffects();
    db.m_vSound.resize(effects.size() + 1);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        cEdSound& sound = db.m_vSound[i + 1];
        sound.m_strName = effects[i].file;
        sound.m_strFile = SoundPath(effects[i]);
    }
    db.m_vSound[0] = cEdSound();
    // One visible special bitmap, so the editor's page has nothing to add;
    // no character draws from it.
    db.m_vCharaExcBmp.resize(2);
    db.m_vCharaExcBmp[1].m_strName = "Character1";
    db.m_vCharaExcBmp[1].m_strFile = "bmp\\Character1.bmp";
    db.m_vCharaExcBmp[1].m_nNameFromFile = 1;
    // Screen effect 1, shown when the goal is reached: a circle closing in
    // over one second.
    cEdScrEffect& wipe = db.m_vScrEffect.at(1);
    wipe.m_strName = "goal wipe";
    wipe.m_nKind = 10;
    const std::int32_t params[kEffectParamCount] = {10, 640, 0, 8, 0};
    std::copy(std::begin(params), std::end(params), wipe.m_nParam);
    // The hero bursts apart over 0.8 s when beaten, and blinks for the
    // second of invincibility after a hit.
    db.m_vCharaEffect.resize(3);
    struct CharaEffect {
        int entry;
        const char* name;
        std::int32_t kind;
        std::int32_t params[kEffectParamCount];
    };
    const CharaEffect charaEffects[] = {{kCharaEffectHeroDown, "hero down", 1, {8, 0, 48, 0, 0}},
                                        {kCharaEffectHitBlink, "hit blink", 6, {kHitInvincibleFrames / 6, 4, 0, 0, 0}}};
    for (const CharaEffect& e : charaEffects) {
        cEdCharaEffect& effect = db.m_vCharaEffect.at(static_cast<std::size_t>(e.entry));
        effect.m_strName = e.name;
        effect.m_nKind = e.kind;
        std::copy(std::begin(e.params), std::end(e.params), effect.m_nParam);
    }
}

}  // namespace

const std::vector<std::string>& DemoStagePaths() {
    static const std::vector<std::string> paths = {"data\\brek\\world1-1.brek_921", "data\\brek\\world2-1.brek_921",
                                                   "data\\brek\\world3-1.brek_921"};
    return paths;
}

const std::vector<std::string>& ChallengeStagePaths() {
    static const std::vector<std::string> paths = {"data\\brek\\c01-1.brek_921", "data\\brek\\c02-1.brek_921",
                                                   "data\\brek\\c03-1.brek_921"};
    return paths;
}

bool WriteDefaultData(const std::string& folder) {
    DataVersion = kCurrentDataVersion;
    if (!MakeFolders(folder, {"database", "brek"})) return false;
    // The default entries name "default\...": folder stands in for it.
    auto path = [&](int entry) {
        std::string p = Unix(ProjectPathTable[entry]);
        return Join(folder, p.substr(p.find('/') + 1));
    };
    bool ok = true;
    cSystemData system;
    system.SetDefaults();
    ok &= system.Save(path(kPathSystem + 1).c_str()) != 0;
    cDatabase db;
    db.SetDefaults();
    ok &= WriteDatabase(db, path, 1);
    cWorldMapData map;
    map.SetDefaults();
    ok &= map.Save(path(kPathWorldMap + 1).c_str()) != 0;
    cPaletteData palette;
    palette.SetDefaults();
    ok &= palette.Save(path(kPathCommonPalette + 1).c_str()) != 0;
    ok &= WriteEditorData(path, 1);
    return ok;
}

bool WriteDemoProject(const std::string& root) {
    DataVersion = kCurrentDataVersion;
    if (!MakeFolders(root, {"data/database", "data/brek", "bmp/plt", "wave", "bgm", "user_data"})) return false;
    bool ok = WriteDefaultData(Join(root, "default"));

    for (const NamedPicture& p : DemoPictures()) ok &= WriteBytes(Join(root, p.path), p.picture.BmpBytes());
    for (const NamedPicture& p : EditorPictures()) ok &= WriteBytes(Join(root, p.path), p.picture.BmpBytes());
    for (const EffectSound& e : DemoEffects())
        ok &= WriteBytes(Join(root, std::string("wave/") + e.file), WaveBytes(SynthesiseEffect(e)));
    ok &= WriteBytes(Join(root, "bgm/Title.mid"), MidiBytes(TitleTune()));
    const std::vector<std::uint8_t> ogg = OggVorbisBytes(RenderTune(TitleTune()));
    ok &= !ogg.empty() && WriteBytes(Join(root, "bgm/Title.ogg"), ogg);

    cSystemData system;
    FillSystemData(system);
    ok &= system.Save(At(root, kPathSystem).c_str()) != 0;
    // The palette's references to database entries are checked against the
    // database in use while it is made and written: the demo's, for now.
    const cDatabase outer = Database;
    FillDatabase(Database);
    ok &= WriteDatabase(Database, [&](int entry) { return At(root, entry); }, 0);
    cWorldMapData map = DemoWorldMap();
    ok &= map.Save(At(root, kPathWorldMap).c_str()) != 0;
    cPaletteData palette = DemoCommonPalette();
    ok &= palette.Save(At(root, kPathCommonPalette).c_str()) != 0;
    ok &= WriteEditorData([&](int entry) { return At(root, entry); }, 0);
    for (std::size_t i = 0; i < DemoStagePaths().size(); ++i) {
        cStageData stage = DemoStage(static_cast<int>(i), palette);
        ok &= stage.Save(Join(root, Unix(DemoStagePaths()[i].c_str())).c_str()) != 0;
        ok &= stage.Save(Join(root, Unix(ChallengeStagePaths()[i].c_str())).c_str()) != 0;
    }
    Database = outer;
    // The editor's settings: its first start opens world 1-1 (a path from
    // the project folder, which every copy of the demo keeps).
    cEditConfig config;
    config.m_strLastStage = DemoStagePaths()[0];
    ok &= MakeFolders(root, {"e_data"}) && config.Save(At(root, kPathEditConfig).c_str()) != 0;
    // Windowed Direct3D at the desktop's depth, no frame counter.
    static const char kIni[] = "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\nExit\n";
    ok &= WriteBytes(Join(root, "System.ini"), kIni, sizeof kIni - 1);
    return ok;
}

}  // namespace demo
