/*
 * Plays the sound chosen in a sound combo box through the player set by SetSoundFilePlayer, which
 * is held atomically so setting and reading it need no lock.
 */
#include "editor/dialogs/numbered_names.h"

#include <atomic>

#include "engine/core/log.h"
#include "game/records/database.h"

namespace {

std::atomic<SoundFilePlayer> g_player{nullptr};

int PlayChosen(HWND window, long long value) {
    // Index 0 and values outside the table mean no sound and return 0 without a message; only a
    // missing player or a failed play shows the error box.
    if (value <= 0 || value >= static_cast<long long>(Database.m_vSound.size())) return 0;
    SoundFilePlayer player = g_player.load();
    const cEdSound& sound = VectorAt(Database.m_vSound, value);
    if (!player || !player(window, 0, sound.m_strFile.c_str(), 0)) {
        ErrBox("読み込み失敗！");
        return 0;
    }
    return 1;
}

}  // namespace

void SetSoundFilePlayer(SoundFilePlayer player) { g_player = player; }

int PreviewSound(HWND window, CtrlVector<cCtrlCombo<short>>& combos, WORD item) {
    auto* combo = FindCtrl(combos, item);
    return combo ? PlayChosen(window, combo->GetValue()) : 0;
}

int PreviewSound(HWND window, CtrlVector<cCtrlCombo<int>>& combos, WORD item) {
    auto* combo = FindCtrl(combos, item);
    return combo ? PlayChosen(window, combo->GetValue()) : 0;
}
