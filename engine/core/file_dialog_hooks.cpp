/*
 * Keeps one copy of the renderer's dialog hooks; until it is set, the getter returns null
 * pointers.
 */
#include "engine/core/file_dialog_hooks.h"

namespace engine {
namespace {
FileDialogRendererHooks g_hooks;
}

void SetFileDialogRendererHooks(const FileDialogRendererHooks& hooks) { g_hooks = hooks; }
const FileDialogRendererHooks& GetFileDialogRendererHooks() { return g_hooks; }

}  // namespace engine
