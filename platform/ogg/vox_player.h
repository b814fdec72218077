// The outside Ogg Vorbis player library, built in: "Vox.dll" binds to this
// code (never to a file) and its entry "CreateVox" gives one player object per
// call. A player decodes its file with libvorbisfile and is mixed into
// platform/audio; it plays once or loops, at a volume from 0.0 to 1.0.
#pragma once

namespace platform {

class VoxPlayer {
public:
    // Slot 0: opens the file; nonzero when it is a playable Ogg Vorbis file.
    // A new file starts at full volume, playing once.
    virtual int Load(const char* fileName) = 0;
    // Slot 1: plays from the current position; 0 without a file.
    virtual int Play() = 0;
    // Slot 2: stops and rewinds to the start.
    virtual int Stop() = 0;
    // Slot 3: before every load: stops and lets go of the current file.
    virtual int PreLoad() = 0;
    // Slot 4: how many more times the file plays after the first
    // (2147483647: without end).
    virtual int SetLoop(int count) = 0;
    // Slot 6: 0.0 to 1.0.
    virtual int SetVolume(float volume) = 0;
    // Slot 9: stops and destroys the player.
    virtual void Delete() = 0;

    virtual bool IsPlaying() = 0;
    virtual float Volume() = 0;

protected:
    virtual ~VoxPlayer() = default;
};

using CreateVoxProc = VoxPlayer* (*)();

struct VoxLibrary;
// Binds "Vox.dll" (any case); null for other names or while the library is
// made unavailable.
VoxLibrary* LoadVoxLibrary(const char* name);
// "CreateVox", or null for any other entry.
CreateVoxProc GetVoxProc(VoxLibrary* library, const char* entry);
void FreeVoxLibrary(VoxLibrary* library);

// Tests: makes the library missing (false) or present again (true).
void SetVoxLibraryAvailable(bool available);

}  // namespace platform
