/*
 * Wraps the outside MIDI library's entry points behind null-checked forwarders that read one
 * file-wide binding, g. Nothing here fills g, so LoadGgsDll reports failure and cGgsPlayer::Open
 * gives 0. cGgsPlayer::Play pauses whatever plays, queues the file as a list numbered by the
 * channel, sets the master volume and starts the list.
 */
#include "engine/sound/ggs_player.h"

#include <string>

#include "engine/core/paths.h"

namespace {

constexpr int kMissingEntry = 15;

// The entries of the library that are called; none is ever bound here.
struct GgsBinding {
    int (*openDevice)(int, int) = nullptr;
    void (*closeDevice)() = nullptr;
    int (*addListFromFileA)(const char*, int, int) = nullptr;
    void (*setMasterVolume)(int) = nullptr;
    void (*play)(int, int, int, int, int) = nullptr;
    void (*getPlayerStatus)(void*, int) = nullptr;
    void (*pause)() = nullptr;
    void (*stop)(int) = nullptr;
    bool loaded = false;
};

GgsBinding g;

int OpenDevice(int id, int flags) { return g.openDevice ? g.openDevice(id, flags) : kMissingEntry; }
int AddListFromFileA(const char* file, int option, int list) {
    return g.addListFromFileA ? g.addListFromFileA(file, option, list) : kMissingEntry;
}
void SetMasterVolume(int v) {
    if (g.setMasterVolume) g.setMasterVolume(v);
}
void PlayList(int loop, int list) {
    if (g.play) g.play(loop, list, 0, 0, 0);
}
void GetPlayerStatus(void* status, int size) {
    if (g.getPlayerStatus) g.getPlayerStatus(status, size);
}
void PausePlaying() {
    if (g.pause) g.pause();
}
void StopPlaying() {
    if (g.stop) g.stop(0);
}

}  // namespace

int LoadGgsDll() {
    // No build of the library exists for this system, and no code is ever
    // loaded from the project's folder.
    return g.loaded ? 0 : 1;
}

void ReleaseGgs() {
    if (g.loaded && g.closeDevice) g.closeDevice();
    // Resetting to a default binding clears every entry and the loaded flag.
    g = GgsBinding{};
}

int cGgsPlayer::Open(int directMusic) {
    // Both the load and the device open must give 0; the device number depends only on
    // directMusic.
    if (LoadGgsDll() != 0 || OpenDevice(directMusic ? -1100 : -1, 0) != 0) return 0;
    list = 0;
    volume = 0;
    return 1;
}

int cGgsPlayer::Play(int channel, const MidiTrack* record, int loop, int percent) {
    Stop(1);
    std::string ext;
    // Only the exact lowercase extension "mid" is accepted.
    if (!record || !GetExt(ext, record->fileName) || ext != "mid") return 0;
    if (AddListFromFileA(record->fileName, 0, channel) != 0) return 0;
    // Maps percent 0..100 onto -127..0: 100 gives 127 - 127 = 0, and 50 gives 63 - 127 = -64.
    volume = static_cast<int>(percent * 1.27) - 127;
    SetMasterVolume(volume);
    PlayList(loop ? 1 : 0, channel);
    list = channel;
    return 1;
}

void cGgsPlayer::Stop(int pause) {
    unsigned char status[20] = {};
    GetPlayerStatus(status, sizeof status);
    if (pause)
        PausePlaying();
    else
        StopPlaying();
}
