// The message command: shows, replaces or erases a message window.
#include <iterator>

#include "game/records/command.h"
#include "game/state/requests.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/presentation_commands.h"
#include "game/world/message_window_overlay.h"
#include "game/world/presentation_params.h"
#include "game/world/world_math.h"
#include "game/world/world_stage.h"

namespace {

// Parameters of the message command.
enum : int {
    // Indices into the command's parameter list. PresentationParam reads any index past the list's
    // end as 0, so a missing parameter counts as off.
    kPosition = 0, kPosX = 1, kPosY = 2, kOffsetX = 3, kOffsetY = 4, kKeepOnScreen = 5, kDisplayMode = 6,
    kTenths = 7, kPause = 8, kShowCodes = 9, kFixedOnScreen = 10, kAutoUpdate = 11, kHasId = 12, kId = 13,
    kFramed = 14, kErase = 15, kUpdateInterval = 16, kInstant = 17, kUnit = 18,
};

// Releases the window's surface while the window still exists, then erases the node. Only the
// iterator `it` becomes invalid.
void RemoveWindow(std::list<cMessageWindow>& windows, std::list<cMessageWindow>::iterator it) {
    it->RemoveSurface();
    windows.erase(it);
}

}  // namespace

void DoMessage(cCharaBase& chara, const cEdCmd& cmd, int continued) {
    cWorldStage* stage = WorldStage();
    if (!stage || stage->m_bEnding) return;
    const auto P = [&cmd](int i) { return PresentationParam(cmd, i); };
    std::list<cMessageWindow>& windows = stage->m_MessageWindows;
    const bool erase = P(kErase) != 0;

    // `kept` is a window with the same id whose text measures to the same size; it is reset in
    // place. `place` is the node after a removed same-id window, so the new window takes that
    // window's position in the list.
    auto kept = windows.end();
    auto place = windows.end();
    bool replaced = false;
    if (P(kHasId)) {
        auto found = windows.begin();
        while (found != windows.end() && !(found->m_bHasId && found->m_nId == P(kId))) ++found;
        if (found == windows.end()) {
            if (erase) return;
        } else if (erase) {
            RemoveWindow(windows, found);
            return;
        } else {
            std::string text = cmd.m_sText;
            if (P(kShowCodes)) ExpandMessageText(text);
            int w = 0, h = 0;
            MeasureMessageText(&w, &h, text.c_str());
            // A window is reused only when the new text has the same width and height. With any
            // other size the old window is removed and a new one is inserted where it stood.
            if (w == found->m_nWidth && h == found->m_nHeight) {
                kept = found;
            } else {
                place = std::next(found);
                replaced = true;
                RemoveWindow(windows, found);
            }
        }
    } else if (erase) {
        // Erasing without an id does nothing, and so does erasing an id that no window has.
        return;
    }

    // The display time is in tenths of a second at 6 frames per tenth, so kTenths 25 gives 150
    // frames. kInstant forces 1 frame.
    const std::int32_t frames = P(kInstant) ? 1 : TruncInt(static_cast<double>(P(kTenths)) * 6);
    const int mode = P(kPosition);
    std::int32_t anchor = 0;
    // Positions 1 to 3 anchor to the running character and 4 to 6 to the player. Any other
    // position, or a missing player, leaves the anchor at 0.
    if (mode >= 1 && mode <= 3) anchor = chara.m_nKey;
    if (mode >= 4 && mode <= 6) {
        if (const cCharaBase* player = stage->Player()) anchor = player->m_nKey;
    }
    auto shown = kept;
    // A replacement is inserted before `place`; anything else is appended at the end.
    if (shown == windows.end()) shown = windows.emplace(replaced ? place : windows.end());
    // A kept window is Reset and a new one is Init, both with the same arguments.
    auto setUp = kept != windows.end() ? &cMessageWindow::Reset : &cMessageWindow::Init;
    ((*shown).*setUp)(cMessageWindow::kText, cmd.m_sText.c_str(), 0, 0, 0, mode, P(kUnit), P(kPosX), P(kPosY),
                      P(kOffsetX), P(kOffsetY), P(kKeepOnScreen), P(kFixedOnScreen), P(kDisplayMode), frames,
                      P(kPause), anchor, continued, P(kShowCodes), P(kAutoUpdate), P(kUpdateInterval), P(kFramed),
                      P(kHasId), P(kId));

    if (!P(kPause)) return;
    // A message shown until the stage ends waits for the advance key while
    // it pauses the game, as one shown until the key is pressed.
    const std::int32_t pauseFrames = TruncInt(static_cast<double>(P(kTenths)) * 6);
    // Sound effect 11 plays only when SetPauseOverlay returns true.
    if (SetPauseOverlay(stage->m_Overlay, kOverlayMessage, P(kDisplayMode), pauseFrames, continued))
        PlaySe(11);
    // The address is kept instead of relying on `shown`, because RunOverlay may erase the window.
    // The search below then removes it only if it is still listed.
    const cMessageWindow* paused = &*shown;
    stage->RunOverlay();
    // The overlay's drawing may have closed it already.
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (&*it == paused) {
            RemoveWindow(windows, it);
            break;
        }
}

void CmdMessage(cCharaBase& chara, cCmdRun& run) {
    // `continued` is the running flow's m_bMessageWait, or 0 when no flow is running.
    if (run.m_lpCmd) DoMessage(chara, *run.m_lpCmd, FlowContext.flow ? FlowContext.flow->m_bMessageWait : 0);
}
