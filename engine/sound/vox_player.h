// The Ogg players of the music manager: one player object of the Ogg player
// library per channel, of which one plays at a time.
#pragma once

#include <vector>

#include "engine/sound/music_tracks.h"
#include "platform/ogg/vox_player.h"

class cVoxPlayer {
public:
    cVoxPlayer() = default;
    cVoxPlayer(const cVoxPlayer&) = delete;
    cVoxPlayer& operator=(const cVoxPlayer&) = delete;
    ~cVoxPlayer() { Release(); }

    // 1 when "Vox.dll" and its "CreateVox" were found.
    int LoadDll();
    // 1 when every player object was created.
    int Create(int count);
    // 1 when the record's file plays on the channel's player.
    int Play(int channel, const OggTrack* record, int loop, int volume);
    void Stop();
    void SetVolume(int channel, float volume);
    // Destroys the players and lets the library go.
    void Release();

    std::vector<platform::VoxPlayer*> players;
    int count = 0;
    int current = -1;
    platform::VoxLibrary* library = nullptr;
    platform::CreateVoxProc createVox = nullptr;
};
