/*
 * Defines the shared objects the header declares, and fills the picture and font creation tables
 * while this file is statically initialized, so they hold their start-up values before any scene
 * reads them. Set turns one compact row into a PictureList entry. AliasOf names the picture that
 * each copy repeats, and LinkSurfaceAliases later writes those links into both PictureList and
 * UserSurfaces. ResetPictureList and ResetFontParams can be called again to put the tables back.
 * The two string helpers at the end work within a 5120-byte limit.
 */
#include "game/state/game_objects.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Built in this order, destroyed in the reverse one.
cThread thGame;
cThread thPause;
cThread thRanking;

std::vector<DDSURFACEDATA> Off_CharaBmp;
std::vector<DDSURFACEPARAM> Off_CharaBmpParam;
std::vector<DDSURFACEDATA> Off_Sword;
std::vector<DDSURFACEPARAM> Off_SwordParam;
std::vector<DDSURFACEDATA> Off_Effect;
std::vector<DDSURFACEPARAM> Off_EffectParam;
std::vector<DDSURFACEDATA> Off_Menu;
std::vector<DDSURFACEPARAM> Off_MenuParam;
std::list<DDSURFACEDATA> Off_Picture;
std::list<DDSURFACEPARAM> Off_PictureParam;
std::list<DDSURFACEDATA> Off_Msg;
std::list<DDSURFACEPARAM> Off_MsgParam;

DDSURFACEDATA UserSurfaces[kPictureCount];
Font Fonts[3];
DDSURFACEDATA DigitSurfaces[3];
DDSURFACEPARAM PictureList[kPictureCount];
FONTPARAM FontParams[3];
DDSURFACEPARAM DigitParams[3];

std::vector<SoundEntry> Sounds;
std::vector<SoundParam> SoundParams;
cBgmManager BgmManager;
cSystemData SystemData;
AnimeSequenceTable AnimeFrameTable;
AnimeSequenceTable EffectFrameTable;

std::string CmdLineStage;

namespace {

// Row flags, combined with |: kKey turns on the colour key, kSys sets memory type 1, and kOpt
// marks the picture optional.
enum : unsigned { kKey = 1, kSys = 2, kOpt = 4 };

struct PictureRow {
    const char* file;
    unsigned flags;
    int memoryKind;
    int mirrorWidth;
    int width, height;
};

// The entry is reset to a default-constructed one before filling, so nothing from an earlier fill
// remains; strncpy copies at most sizeof szFileName - 1 bytes, so a longer name is cut.
void Set(int index, const PictureRow& row) {
    DDSURFACEPARAM& p = PictureList[index];
    p = DDSURFACEPARAM();
    std::strncpy(p.szFileName, row.file, sizeof p.szFileName - 1);
    p.nColorKey = (row.flags & kKey) ? 1 : 0;
    p.nMemoryType = (row.flags & kSys) ? 1 : 0;
    p.nMemoryKind = row.memoryKind;
    p.nOptional = (row.flags & kOpt) ? 1 : 0;
    p.nMirrorWidth = row.mirrorWidth;
    p.nWidth = row.width;
    p.nHeight = row.height;
}

// Picture index -> the picture it is a copy of (-1: none).
int AliasOf(int index) {
    // The ranges follow the layout ResetPictureList builds: odd 5 to 19 are mirrored copies of the
    // even picture before them, and 22 to 37 pair up onto 4 to 18, e.g. 27 gives 4 + ((27 - 22) /
    // 2) * 2 = 8, which loads the same character file as 27.
    if (index == 3) return 2;
    if (index >= 5 && index <= 19 && index % 2 == 1) return index - 1;
    if (index == 21) return 20;
    if (index >= 22 && index <= 37) return 4 + ((index - 22) / 2) * 2;
    if (index == 38 || index == 39) return 20;
    if (index == 41) return 40;
    if (index == 44) return 43;
    if (index == 69) return 68;
    return -1;
}

std::string CharacterFile(int n) { return "bmp\\Character" + std::to_string(n) + ".bmp"; }

}  // namespace

void ResetPictureList() {
    // Clearing here means a reset table carries no links from an earlier LinkSurfaceAliases call.
    for (DDSURFACEDATA& sd : UserSurfaces) sd.lpAlias = nullptr;
    static const std::string characters[8] = {CharacterFile(1), CharacterFile(2), CharacterFile(3), CharacterFile(4),
                                              CharacterFile(5), CharacterFile(6), CharacterFile(7), CharacterFile(8)};
    Set(0, {"bmp\\plt\\Palette.bmp", kSys, 0, 0, 0, 0});
    Set(1, {"bmp\\Debug.bmp", kKey, 0, 0, 0, 0});
    Set(2, {"bmp\\Block.bmp", kKey, 0, 0, 0, 0});
    Set(3, {"bmp\\Block.bmp", kKey | kSys, 0, 0, 0, 0});
    // Each character file fills four entries: 4+2i and 5+2i without kSys, 22+2i and 23+2i with it,
    // and the odd ones with mirror width 32; only character 1 (i = 0) is not optional. For i = 1
    // these are pictures 6, 7, 24 and 25, all Character2.bmp.
    for (int i = 0; i < 8; ++i) {
        unsigned opt = i > 0 ? static_cast<unsigned>(kOpt) : 0u;
        const char* file = characters[i].c_str();
        Set(4 + 2 * i, {file, kKey | opt, 0, 0, 0, 0});
        Set(5 + 2 * i, {file, kKey | opt, 0, 32, 0, 0});
        Set(22 + 2 * i, {file, kKey | kSys | opt, 0, 0, 0, 0});
        Set(23 + 2 * i, {file, kKey | kSys | opt, 0, 32, 0, 0});
    }
    Set(20, {"bmp\\Shot.bmp", kKey, 0, 0, 0, 0});
    Set(21, {"bmp\\Shot.bmp", kKey, 0, 16, 0, 0});
    Set(38, {"bmp\\Shot.bmp", kKey | kSys, 0, 0, 0, 0});
    Set(39, {"bmp\\Shot.bmp", kKey | kSys, 0, 16, 0, 0});
    Set(40, {"bmp\\Item.bmp", kKey, 0, 0, 0, 0});
    Set(41, {"bmp\\Item.bmp", kKey | kSys, 0, 0, 0, 0});
    Set(42, {"bmp\\Item_Mini.bmp", kKey, 0, 0, 0, 0});
    Set(43, {"bmp\\Mark.bmp", kKey, 0, 0, 0, 0});
    Set(44, {"bmp\\Mark.bmp", kKey | kSys, 0, 0, 0, 0});
    Set(45, {"bmp\\Loading.bmp", kKey | kOpt, 0, 0, 0, 0});
    Set(46, {"bmp\\Window.bmp", kKey, 0, 0, 0, 0});
    Set(47, {"bmp\\StatusWindow.bmp", kKey, 0, 0, 0, 0});
    Set(48, {"bmp\\Title.bmp", 0, 0, 0, 0, 0});
    Set(49, {"bmp\\GameMode.bmp", kKey | kOpt, 0, 0, 0, 0});
    Set(50, {"bmp\\Accessory.bmp", kKey, 0, 0, 0, 0});
    Set(51, {"bmp\\Symbol.bmp", kKey, 0, 0, 0, 0});
    Set(52, {"bmp\\Word.bmp", kKey, 0, 0, 0, 0});
    Set(53, {"bmp\\WorldMapChip.bmp", kKey, 0, 0, 0, 0});
    Set(54, {"bmp\\WorldEvent.bmp", kKey | kSys, 0, 0, 0, 0});
    Set(55, {"bmp\\WorldBack.bmp", kSys | kOpt, 0, 0, 0, 0});
    static const char* const backgrounds[8] = {"背景その1.bmp", "背景その2.bmp", "背景その3.bmp", "背景その4.bmp",
                                               "背景その5.bmp", "背景その6.bmp", "背景その7.bmp", "背景その8.bmp"};
    for (int i = 0; i < 8; ++i) Set(56 + i, {backgrounds[i], kKey | kOpt, 0, 0, 0, 0});
    // Unlike the rows above, these rows give explicit widths and heights, and 70 and 71 set memory
    // kinds 2 and 1.
    Set(64, {"E", kKey | kSys, 0, 0, 256, 960});
    Set(65, {"E", kKey | kSys, 0, 0, 256, 960});
    Set(66, {"E", kKey | kSys, 0, 0, 640, 480});
    Set(67, {"E", kSys, 0, 0, 640, 480});
    Set(68, {"E", kKey, 0, 0, 640, 480});
    Set(69, {"E", kKey | kSys, 0, 0, 640, 480});
    Set(70, {"E", kKey, 2, 0, 1024, 1024});
    Set(71, {"E", kKey | kSys, 1, 0, 1024, 1024});
}

void ResetFontParams() {
    struct Row {
        int height, pitch, cache;
    };
    // Height, pitch (used for both X and Y) and cache mode per font: font 0 is 9 high on a 10
    // pitch, font 1 is 16 on 16, and font 2 is 30 on 32 with cache mode 0.
    const Row rows[3] = {{9, 10, 2}, {16, 16, 2}, {30, 32, 0}};
    for (int i = 0; i < 3; ++i) {
        FONTPARAM& f = FontParams[i];
        f = FONTPARAM();
        std::strncpy(f.szFace, "ＭＳ ゴシック", sizeof f.szFace - 1);
        f.nWidth = 0;
        f.nHeight = rows[i].height;
        f.nPitchX = rows[i].pitch;
        f.nPitchY = rows[i].pitch;
        f.nColor = 241;
        // Pictures 46 and 51 are Window.bmp and Symbol.bmp in the table ResetPictureList builds.
        f.nWindowPic = 46;
        f.nFrameThickness = 1;
        f.nFrameColor = 240;
        f.nLetterPic = 51;
        f.nCacheMode = rows[i].cache;
        DigitParams[i] = DDSURFACEPARAM();
        DigitParams[i].nColorKey = 1;
    }
}

namespace {
// The tables are filled before main runs.
const bool kTablesFilled = [] {
    // This initializer comes after the table definitions in this file, so their constructors have
    // already run and cannot overwrite what is written here.
    ResetPictureList();
    ResetFontParams();
    return true;
}();
}  // namespace

void LinkSurfaceAliases() {
    for (int i = 0; i < kPictureCount; ++i) {
        int alias = AliasOf(i);
        // The copy is made without a texture and draws the one it is a copy of.
        PictureList[i].lpAlias = alias >= 0 ? &UserSurfaces[alias] : nullptr;
        UserSurfaces[i].lpAlias = PictureList[i].lpAlias;
    }
}

std::string SubstrAssign(const std::string& source, int start, int count) {
    constexpr std::size_t kBuffer = 5120;
    // Text past 5119 characters is dropped first; start and count apply to what is left.
    std::string text = source.substr(0, kBuffer - 1);
    const int length = static_cast<int>(text.size());
    // A negative start shortens the count by the same amount: start -2 with count 5 on "abcdef"
    // gives "abc".
    if (start < 0) {
        count += start;
        start = 0;
    } else if (start > length) {
        return {};
    }
    if (count == 0) return {};
    // A negative count, or one that runs past the end, takes the rest from start: start 2 with
    // count 10 on "abcdef" gives "cdef".
    if (count < 0 || start + count > length) return text.substr(static_cast<std::size_t>(start));
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

std::string& StrAppendF(std::string& target, const char* format, ...) {
    char buffer[5120];
    va_list args;
    va_start(args, format);
    // vsnprintf always writes a terminator within the buffer, so longer output is cut to 5119
    // characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    target += buffer;
    return target;
}
