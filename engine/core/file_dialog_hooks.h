// What the file dialogs need of the renderer, set by the renderer: whether it
// runs in full screen, and the palette entry 0 handling around the dialog
// (before: set it to black; after: put it back from the work palette,
// chosen tells whether a file was chosen).
#pragma once

namespace engine {

struct FileDialogRendererHooks {
    bool (*fullScreen)() = nullptr;
    void (*beforeDialog)() = nullptr;
    void (*afterDialog)(bool chosen) = nullptr;
};
void SetFileDialogRendererHooks(const FileDialogRendererHooks& hooks);
const FileDialogRendererHooks& GetFileDialogRendererHooks();

}  // namespace engine
