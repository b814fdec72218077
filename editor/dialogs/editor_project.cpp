/*
 * Defines the editor's process-wide objects. ResetEditorProject returns most of them to a fresh
 * state: it destroys the pictures, reassigns the load parameters and records from default objects,
 * empties the window manager's lists, closes the sound previews and zeroes the handles, flags and
 * counters.
 */
#include "editor/dialogs/editor_project.h"

cMemDC StdPictures[kStdPictureCount];
BitmapLoadParams StdPictureTable[kStdPictureCount];
cCharaBitmaps CharaBitmaps;
std::vector<cEdValInfo> GValInfo;
cSystemData SystemData;
cEditConfig EditConfig;
cSheetSize SheetSize;
cMenuCursor EditorCursor;
cWindowGroup WindowManager;
cAnimeSeq AnimeSeq;
cBgmManager BgmManager;
cSoundPreview SoundPreview;
std::string StartFolder;
cStageEditorWindow* StageWindow = nullptr;
HWND AppWindowHandle = nullptr;
int ActiveFlag = 0;
int FocusRestoreFlag = 0;
bool StartupComplete = false;
unsigned TestPlayStart = 0;
int FramesPerSecond = 0;
int IdleTickCount = 0;

// clear releases the old pictures first. Then n empty pictures are made, each owned by its own
// unique_ptr, so a pointer returned by At stays valid until the next Reset.
void cCharaBitmaps::Reset(std::size_t n) {
    pictures_.clear();
    pictures_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pictures_.push_back(std::make_unique<cMemDC>());
}

void ResetEditorProject() {
    for (auto& picture : StdPictures) picture.Destroy();
    for (auto& entry : StdPictureTable) entry = BitmapLoadParams{};
    CharaBitmaps.Reset(0);
    GValInfo.clear();
    SystemData = cSystemData();
    EditConfig = cEditConfig();
    SheetSize = cSheetSize();
    EditorCursor = cMenuCursor();
    WindowManager.windows.clear();
    WindowManager.children.clear();
    WindowManager.sheets.clear();
    SoundPreview.CloseAll();
    StartFolder.clear();
    StageWindow = nullptr;
    AppWindowHandle = nullptr;
    ActiveFlag = 0;
    FocusRestoreFlag = 0;
    StartupComplete = false;
    TestPlayStart = 0;
    FramesPerSecond = 0;
    IdleTickCount = 0;
}
