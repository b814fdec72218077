/*
 * Tests the editor's helper functions against a temporary working folder. The tests cover
 * replacing a backup folder by copying, cutting file names from paths that hold double-byte code
 * page 932 names, matching extensions, listing files and picking a folder. They also cover
 * stepping a line tool from cell to cell and reading system facts. The SoundPreview fixture
 * renders the engine's mixer into memory, so wave and MIDI previews can be watched through buffer
 * status and player state. MCI completion messages reach a bare window whose procedure records
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "editor/dialogs/editor_utils.h"
#include "editor/dialogs/folder_tools.h"
#include "editor/dialogs/sound_preview.h"
#include "engine/core/env_report.h"
#include "engine/core/log.h"
#include "engine/sound/midi_fixtures.h"
#include "engine/sound/wave_fixtures.h"
#include "engine/sound/wave_sound.h"
#include "platform/audio/audio_output.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/folder_picker.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Writes the string's bytes unchanged, with no terminator or line-ending translation.
void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// Copying "data" onto an existing "data_backup" replaces it whole. A file found only in the old
// backup is gone, subfolders are copied, and the source is left as it was. No staging folder
// remains, and a destination that does not exist yet is created.
TEST(FolderTools, CopyFolderReplacesTheDestination) {
    TempDir dir;
    platform::MakeDirectory("data");
    platform::MakeDirectory("data/sub");
    WriteText("data/a.dat", "new a");
    WriteText("data/sub/b.dat", "new b");
    platform::MakeDirectory("data_backup");
    WriteText("data_backup/a.dat", "old a");
    WriteText("data_backup/only_old.dat", "old");
    EXPECT_EQ(CopyFolder(nullptr, "data_backup\\", "data\\"), 1);
    EXPECT_EQ(ReadText("data_backup/a.dat"), "new a");
    EXPECT_EQ(ReadText("data_backup/sub/b.dat"), "new b");
    EXPECT_FALSE(platform::FileExists("data_backup/only_old.dat"));
    EXPECT_EQ(ReadText("data/a.dat"), "new a");
    // Nothing is left beside it.
    std::vector<std::string> names;
    platform::ListDirectory(".", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "data_backup"}));
    // A first backup.
    EXPECT_EQ(CopyFolder(nullptr, "e_data_backup\\", "data\\"), 1);
    EXPECT_EQ(ReadText("e_data_backup/sub/b.dat"), "new b");
}

// A file named "data_backup.copying" blocks the copy. CopyFolder then returns 0 and leaves both
// the old backup and the blocking file untouched. A source that does not exist also returns 0.
TEST(FolderTools, AFailedCopyKeepsTheOldBackup) {
    TempDir dir;
    platform::MakeDirectory("data");
    WriteText("data/a.dat", "new a");
    platform::MakeDirectory("data_backup");
    WriteText("data_backup/a.dat", "old a");
    // A file where the new copy is put together makes the copy fail.
    WriteText("data_backup.copying", "in the way");
    EXPECT_EQ(CopyFolder(nullptr, "data_backup\\", "data\\"), 0);
    EXPECT_EQ(ReadText("data_backup/a.dat"), "old a");
    EXPECT_EQ(ReadText("data_backup.copying"), "in the way");
    std::vector<std::string> names;
    platform::ListDirectory(".", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "data_backup", "data_backup.copying"}));
    // A source that is missing changes nothing either.
    EXPECT_EQ(CopyFolder(nullptr, "data_backup\\", "nothing\\"), 0);
    EXPECT_EQ(ReadText("data_backup/a.dat"), "old a");
}

// The second byte of "ソ" in code page 932 is 0x5C, the same as a backslash, so it must not count
// as a folder separator. "data\ソ.bmp" keeps only "data\", a path ending in a separator stays
// whole, and a path with no separator becomes empty.
TEST(FolderTools, CutFileNameKeepsTheFolderAndDoubleByteNames) {
    const std::string so = platform::Utf8ToCp932("ソ");  // second byte 0x5C
    ASSERT_EQ(static_cast<unsigned char>(so[1]), 0x5C);
    struct Case {
        std::string path, want;
    } cases[] = {
        {"data\\brek\\stage01.tsd", "data\\brek\\"},
        {"stage01.tsd", ""},
        {"data\\" + so + "\\x.bmp", "data\\" + so + "\\"},
        {"data\\" + so + ".bmp", "data\\"},
        {so + so, ""},
        {"data\\brek\\", "data\\brek\\"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char buf[MAX_PATH] = {};
        std::strncpy(buf, c.path.c_str(), sizeof buf - 1);
        CutFileName(buf);
        EXPECT_EQ(std::string(buf), c.want) << c.path;
        // Everything past the kept part is cleared.
        for (std::size_t i = c.want.size(); i < c.path.size(); ++i) EXPECT_EQ(buf[i], '\0');
    }
    std::string name = "data\\brek\\stage01.tsd";
    GetFileName(&name);
    EXPECT_EQ(name, "stage01.tsd");
}

// HasExtension is case-sensitive and needs a dot: "a.WAV" does not match "wav", while "a.b.mid"
// matches on its last part.
TEST(FolderTools, ExtensionsAndListing) {
    struct Case {
        const char* path;
        const char* ext;
        int want;
    } cases[] = {{"wave\\a.WAV", "wav", 0}, {"wave\\a.wav", "wav", 1}, {"wave\\a", "wav", 0}, {"a.b.mid", "mid", 1}};
    for (const auto& c : cases) EXPECT_EQ(HasExtension(c.path, c.ext), c.want) << c.path;

    TempDir dir;
    platform::MakeDirectory("bmp");
    for (const char* f : {"bmp/b.bmp", "bmp/a.BMP", "bmp/c.png", "bmp/bmp"}) WriteText(f, "x");
    std::vector<std::string> out;
    // ListFiles matches the extension without regard to case ("a.BMP" is listed) and skips "c.png"
    // and the file "bmp", which has no extension. It joins the folder and the file name with a
    // backslash.
    EXPECT_EQ(ListFiles(&out, "bmp", "bmp"), 1);
    EXPECT_EQ(out, (std::vector<std::string>{"bmp\\a.BMP", "bmp\\b.bmp"}));
    // A second listing appends to the vector instead of clearing it, giving 4 entries. A listing
    // that finds nothing, or a folder that does not exist, returns 0 and leaves the vector at 4.
    EXPECT_EQ(ListFiles(&out, "bmp", "bmp"), 1);
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(ListFiles(&out, "bmp", "wav"), 0);
    EXPECT_EQ(ListFiles(&out, "none", "bmp"), 0);
    EXPECT_EQ(out.size(), 4u);
}

TEST(FolderTools, ChooseFolderStartsOnTheInitialFolder) {
    TempDir dir;
    char path[MAX_PATH];
    std::memset(path, 'x', sizeof path);
    // Queues two picker answers: the "bgm" folder first, then an empty answer, which acts as a
    // cancel.
    platform::ScriptFolderPicker({dir.Path() + "/bgm", ""});
    // フォルダの選択 in code page 932.
    EXPECT_EQ(ChooseFolder(nullptr, path, "data\\", "\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xCC\x91\x49\x91\xF0"), 1);
    // The chosen folder is written to path. The picker opened on "data\" resolved against the
    // working folder, and its status text shows the current choice.
    EXPECT_EQ(std::string(path), dir.Path() + "/bgm");
    EXPECT_EQ(platform::LastFolderRequest().selection, dir.Path() + "/data");
    EXPECT_EQ(platform::LastFolderStatusText(), dir.Path() + "/bgm");
    EXPECT_EQ(ChooseFolder(nullptr, path, "data\\", "t"), 0);
    // A cancelled pick returns 0 and empties path. Because of the 'x' fill, the zero in the last
    // byte shows the tail was written as well.
    EXPECT_EQ(path[0], '\0');
    EXPECT_EQ(path[MAX_PATH - 1], '\0');
}

// LineToolStep moves (x, y) toward cell (tx, ty) and returns true once it arrives, so the number
// of calls counts the steps taken. From (0.5, 0.5) to cell (3, 0) it takes 3 calls and ends at
// (3.0, 0.5). Aiming at the start cell arrives in one call.
TEST(EditorUtils, LineToolSteps) {
    struct Case {
        double x, y;
        int tx, ty;
        int calls;  // the call that arrives
        double endX, endY;
    } cases[] = {
        {0.5, 0.5, 3, 0, 3, 3.0, 0.5},   // passes cells 1 and 2 on the way
        {0.5, 0.5, 0, 0, 1, 0.6, 0.6},   // the start cell: one sub-step
        {0.5, 0.5, 0, 2, 2, 0.5, 2.0},   // straight down
        {3.5, 3.5, 1, 1, 2, 2.0, 2.0},   // diagonal up-left: 2.0 less a rounding error is cell 1
    };
    for (const auto& c : cases) {
        double x = c.x, y = c.y;
        int call = 0;
        bool arrived = false;
        // The cap of 20 calls ends the loop even if the tool never reports arrival.
        while (!arrived && call < 20) {
            arrived = LineToolStep(&x, &y, c.tx, c.ty, 1.0);
            ++call;
        }
        EXPECT_EQ(call, c.calls) << c.tx << "," << c.ty;
        EXPECT_NEAR(x, c.endX, 1e-9) << c.tx << "," << c.ty;
        EXPECT_NEAR(y, c.endY, 1e-9) << c.tx << "," << c.ty;
    }
}

// IsWindowVersion returns 1 only when both numbers equal the pair GetOSName reports; one higher or
// lower in either number returns 0.
TEST(EditorUtils, SystemFacts) {
    // Only the pair the running system reports matches.
    int major = 0, minor = 0;
    GetOSName(nullptr, &major, &minor);
    struct Case {
        int major, minor, want;
    } cases[] = {{major, minor, 1}, {major + 1, minor, 0}, {major, minor + 1, 0}, {major - 1, minor, 0}};
    for (const auto& c : cases) EXPECT_EQ(IsWindowsVersion(c.major, c.minor), c.want) << c.major << "." << c.minor;
    EXPECT_GT(GetFreePhysMemory(), 0u);
}

// Sound preview over the engine's mixer and MIDI player, rendered into
// memory.
std::vector<std::pair<UINT, LPARAM>> g_notified;
// Records only successful MCI notifications, keeping lParam, which the test compares with the
// slot's device id.
LRESULT NotifyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == MM_MCINOTIFY && w == MCI_NOTIFY_SUCCESSFUL) g_notified.emplace_back(m, l);
    return DefWindowProc(h, m, w, l);
}

class SoundPreview : public ::testing::Test {
protected:
    // Sets up the mixer as memory output at 22050 Hz with 16-bit stereo sound. Two wave files hold
    // 8000 bytes of the same value, and a one-track MIDI file has a single controller event before
    // its end at tick 24.
    void SetUp() override {
        g_notified.clear();
        engine::ResetLogsForTest();
        ReportInit("report.txt");
        platform::audio::UseMemoryOutput(22050);
        ASSERT_TRUE(DS_Init(nullptr, 22050, 16, 2));
        window_ = platform::CreateBareWindow(&NotifyProc);
        platform::MakeDirectory("wave");
        platform::MakeDirectory("bgm");
        sound_test::WaveShape shape;
        shape.data.assign(8000, 0x10);
        sound_test::WriteWave("wave/free.wav", shape);
        sound_test::WriteWave("wave/hit.wav", shape);
        sound_test::Track t;
        t.Ev(0, {0xB0, 16, 1}).End(24);
        auto bytes = sound_test::SmfBytes(0, 96, {t});
        WriteBytes("bgm/song.mid", {bytes.begin(), bytes.end()});
    }
    // Releases sound before turning off memory output, then removes all queued messages so no late
    // MCI notification reaches the next test.
    void TearDown() override {
        DestroyWindow(window_);
        DS_Release();
        platform::audio::UseMemoryOutput(0);
        engine::ResetLogsForTest();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A null buffer or a failed status query counts as not playing.
    static bool Playing(LPDIRECTSOUNDBUFFER b) {
        DWORD s = 0;
        return b && b->GetStatus(&s) == DS_OK && (s & DSBSTATUS_PLAYING);
    }
    // Renders until the MIDI player of the slot has stopped (at most 2 s of sound).
    static void RenderUntilStopped(const cMidiStream& midi) {
        // Renders 256 stereo frames per call, at most 200 times: 51200 frames, about 2.3 s at
        // 22050 Hz. After each block it waits up to 5 s for the player to handle every posted
        // callback, so its state reflects what was rendered.
        std::vector<float> out(2 * 256);
        for (int i = 0; i < 200 && midi.State() == cMidiStream::kPlaying; ++i) {
            platform::audio::RenderMix(out.data(), 256);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (midi.Handled() < platform::midi::PostedCallbacks(midi.Stream()) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
    }
    TempDir dir_;
    HWND window_ = nullptr;
};

TEST_F(SoundPreview, WaveAndMidiFilesPlayOneAtATime) {
    cSoundPreview player;
    const char* names[] = {"wave\\free.wav", nullptr};
    ASSERT_TRUE(player.Open("waveaudio", names));
    ASSERT_EQ(player.count, 1);
    EXPECT_NE(player.slots[0].deviceId, 0u);

    // The file on disk is "hit.wav", so the lookup ignores case. The caller's buffer keeps its
    // original spelling.
    char wave[MAX_PATH] = "wave\\HIT.WAV";
    EXPECT_EQ(PlaySoundFile(window_, &player, 0, wave, 0), 1);
    EXPECT_STREQ(wave, "wave\\HIT.WAV");  // found without changing the caller's path
    EXPECT_EQ(player.current, 0);
    LPDIRECTSOUNDBUFFER waveBuffer = player.slots[0].wave;
    EXPECT_TRUE(Playing(waveBuffer));

    // Playing a MIDI file on slot 0 changes the slot's device type to "sequencer". Once it stops,
    // dispatching the queued messages delivers one MCI success notification that carries the
    // slot's device id.
    char midi[MAX_PATH] = "BGM\\Song.MID";
    EXPECT_EQ(PlaySoundFile(window_, &player, 0, midi, 0), 1);
    EXPECT_STREQ(midi, "BGM\\Song.MID");
    ASSERT_TRUE(player.slots[0].midi);
    EXPECT_EQ(player.slots[0].deviceType, "sequencer");
    EXPECT_EQ(player.slots[0].midi->State(), cMidiStream::kPlaying);
    RenderUntilStopped(*player.slots[0].midi);
    EXPECT_EQ(player.slots[0].midi->State(), cMidiStream::kStopped);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    ASSERT_EQ(g_notified.size(), 1u);
    EXPECT_EQ(static_cast<UINT>(g_notified[0].second), player.slots[0].deviceId);

    // A wave preview while the MIDI file plays stops it first.
    EXPECT_EQ(PlaySoundFile(window_, &player, 0, midi, 0), 1);
    cMidiStream* playing = player.slots[0].midi.get();
    EXPECT_EQ(playing->State(), cMidiStream::kPlaying);
    // Stop(1) pauses the MIDI player instead of stopping it, and Play with 1 in its fourth
    // argument resumes it.
    player.Stop(1);
    EXPECT_EQ(playing->State(), cMidiStream::kPaused);
    player.Play(window_, 0, 0, 1, 0);
    EXPECT_EQ(playing->State(), cMidiStream::kPlaying);
    // Playing a wave on the slot releases the MIDI player, and Stop(0) stops the wave and resets
    // current to -1.
    EXPECT_EQ(PlaySoundFile(window_, &player, 0, wave, 0), 1);
    EXPECT_FALSE(player.slots[0].midi);
    EXPECT_TRUE(Playing(player.slots[0].wave));
    player.Stop(0);
    EXPECT_FALSE(Playing(player.slots[0].wave));
    EXPECT_EQ(player.current, -1);
}

// A name that cannot be opened still takes a slot, with device id 0. An unknown extension, no
// extension, a missing file or a slot past count each return 0 and leave current at -1.
TEST_F(SoundPreview, WhatCannotBePreviewedPlaysNothing) {
    cSoundPreview player;
    const char* names[] = {"wave\\free.wav", "wave\\missing.wav", nullptr};
    ASSERT_TRUE(player.Open("waveaudio", names));
    EXPECT_EQ(player.count, 2);
    EXPECT_EQ(player.slots[1].deviceId, 0u);
    WriteBytes("notes.txt", {'x'});
    struct Case {
        const char* path;
        int slot;
    } cases[] = {{"notes.txt", 0}, {"noext", 0}, {"wave\\missing.wav", 0}, {"bgm\\none.mid", 0}, {"wave\\hit.wav", 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlaySoundFile(window_, &player, c.slot, c.path, 0), 0) << c.path;
        EXPECT_EQ(player.current, -1) << c.path;
    }
    // With enabled cleared, PlaySoundFile returns 1 even for a text file, and Open still returns
    // true without starting anything.
    player.enabled = 0;
    EXPECT_EQ(PlaySoundFile(window_, &player, 0, "notes.txt", 0), 1);
    EXPECT_TRUE(player.Open("waveaudio", names));
    EXPECT_EQ(player.current, -1);
    player.enabled = 1;
    player.CloseAll();
    EXPECT_EQ(player.count, 0);
    EXPECT_TRUE(player.slots.empty());
}

}  // namespace
