// The long-lived objects of the game player that the shell, the world and the
// scenes share: the thread objects, the numbered pictures and their creation
// table, the fonts and digit surfaces, the surface containers of a stage, the
// sound tables, the music and the system data.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/anime/anime_seq.h"
#include "engine/core/thread.h"
#include "engine/font/font.h"
#include "engine/render/surface.h"
#include "engine/sound/bgm_manager.h"
#include "engine/sound/wave_sound.h"
#include "game/records/system_data.h"

constexpr int kPictureCount = 72;

extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
// The stage loader's thread, defined with the loader in the records.
extern cThread thLoad;

extern std::vector<DDSURFACEDATA> Off_CharaBmp;
extern std::vector<DDSURFACEPARAM> Off_CharaBmpParam;
extern std::vector<DDSURFACEDATA> Off_Sword;
extern std::vector<DDSURFACEPARAM> Off_SwordParam;
extern std::vector<DDSURFACEDATA> Off_Effect;
extern std::vector<DDSURFACEPARAM> Off_EffectParam;
extern std::vector<DDSURFACEDATA> Off_Menu;
extern std::vector<DDSURFACEPARAM> Off_MenuParam;
extern std::list<DDSURFACEDATA> Off_Picture;
extern std::list<DDSURFACEPARAM> Off_PictureParam;
extern std::list<DDSURFACEDATA> Off_Msg;
extern std::list<DDSURFACEPARAM> Off_MsgParam;

extern DDSURFACEDATA UserSurfaces[kPictureCount];
extern Font Fonts[3];
extern DDSURFACEDATA DigitSurfaces[3];
extern DDSURFACEPARAM PictureList[kPictureCount];
extern FONTPARAM FontParams[3];
extern DDSURFACEPARAM DigitParams[3];

extern std::vector<SoundEntry> Sounds;
extern std::vector<SoundParam> SoundParams;
extern cBgmManager BgmManager;
extern cSystemData SystemData;
// Frame lists of the database's animations and effects, built at start-up.
extern AnimeSequenceTable AnimeFrameTable;
extern AnimeSequenceTable EffectFrameTable;

// The stage file named on the command line for test play.
extern std::string CmdLineStage;

// The creation tables as the program starts with them (tests put them back).
void ResetPictureList();
void ResetFontParams();

// Under Direct3D: each CPU-side copy of a picture points at the picture it
// was made from.
void LinkSurfaceAliases();

// Clamped substring, through a 5120-byte buffer.
std::string SubstrAssign(const std::string& source, int start, int count);
// Appends the printf-formatted text (5120 bytes at most) to target.
std::string& StrAppendF(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
