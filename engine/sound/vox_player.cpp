/*
 * Loads the Ogg player library and keeps one player object per channel. LoadDll must succeed
 * before Create, since without the library's CreateVox, Create makes no players and Play then
 * returns 0. Play stops the channel in `current` before loading a record's file into the requested
 * channel's player, so at most one channel plays at a time. Release destroys the players before it
 * frees the library they came from.
 */
#include "engine/sound/vox_player.h"

#include "engine/core/checked_access.h"
#include "engine/core/log.h"

int cVoxPlayer::LoadDll() {
    library = platform::LoadVoxLibrary("Vox.dll");
    createVox = platform::GetVoxProc(library, "CreateVox");
    if (!createVox) {
        ErrBoxF("oggの初期化に失敗！");
        return 0;
    }
    return 1;
}

// Any earlier players are destroyed first, so Create can be called again to change the channel
// count; a count of zero or less leaves no players.
int cVoxPlayer::Create(int n) {
    for (auto* p : players)
        if (p) p->Delete();
    players.clear();
    current = -1;
    count = n > 0 ? n : 0;
    if (!createVox) return 0;  // without the library there is nothing to create
    players.assign(static_cast<std::size_t>(count), nullptr);
    for (auto& p : players) {
        p = createVox();
        if (!p) {
            MemoryErrorQuit();
            return 0;
        }
    }
    return 1;
}

int cVoxPlayer::Play(int channel, const OggTrack* record, int loop, int volume) {
    if (!record || !record->fileName[0]) return 0;
    // Stop runs before the other checks, so a failed Play also leaves nothing playing.
    Stop();
    if (players.empty()) return 0;  // no Ogg player library
    platform::VoxPlayer* player = VectorAt(players, channel);
    if (!player) return 0;
    player->PreLoad();
    if (!player->Load(record->fileName)) {
        current = -1;
        return 0;
    }
    // The volume is a percentage: 50 becomes 0.5, and 100 or more leaves the player's volume as it
    // is.
    if (volume < 100) player->SetVolume(static_cast<float>(volume * 0.01));
    // A nonzero loop gives the largest int as the loop count.
    player->SetLoop(loop ? 2147483647 : 0);
    player->Play();
    // A channel outside 0..count-1 is still recorded as channel 0.
    current = channel >= 0 && channel < count ? channel : 0;
    return 1;
}

void cVoxPlayer::Stop() {
    if (current == -1) return;
    if (current >= 0 && static_cast<std::size_t>(current) < players.size() && players[current])
        players[current]->Stop();
    current = -1;
}

void cVoxPlayer::SetVolume(int channel, float volume) {
    if (channel >= 0 && static_cast<std::size_t>(channel) < players.size() && players[channel])
        players[channel]->SetVolume(volume);
}

// The players are deleted before the library is freed, because they were made by it.
void cVoxPlayer::Release() {
    for (auto* p : players)
        if (p) p->Delete();
    players.clear();
    count = 0;
    current = -1;
    if (library) platform::FreeVoxLibrary(library);
    library = nullptr;
    createVox = nullptr;
}
