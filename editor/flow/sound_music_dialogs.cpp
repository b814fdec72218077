/*
 * Builds and registers the templates of the play-sound and play-BGM command dialogs and binds
 * their controls to command fields. Each constructor registers the templates and attaches the
 * dialog. For a new command it sets the timing and parameter 0 to 1, builds its name list from the
 * database, and binds combos, checks and buttons to parameters. The sound dialog previews a sound
 * whenever its combo selection changes. The BGM dialog plays the chosen track on its play button
 * and stops the music when OK or cancel is pressed.
 */
#include "editor/flow/sound_music_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"

using namespace cmd_template;

void RegisterSoundMusicTemplates() {
    // Both constructors call this, so call_once makes sure the two templates are registered a
    // single time in the process, however many dialogs open.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace sound_ids;
        platform::DialogTemplate sound = Frame(kIdCmdPlaySoundDialog, "効果音の再生", 151, 85);
        Decoration(sound.items);
        Combo(sound.items, "効果音", kSound, 34, 12, 30, 100);
        Check(sound.items, "キャラが画面外なら再生しない", kOffScreen, 34, 34, 110);
        OkCancel(sound.items, sound.cx, 64);
        platform::RegisterDialogTemplate(sound);

        platform::DialogTemplate bgm = Frame(kIdCmdPlayBgmDialog, "BGMの再生", 182, 91);
        Decoration(bgm.items);
        Combo(bgm.items, "BGM", kBgm, 34, 12, 24, 90);
        Button(bgm.items, "再生", kPlay, 150, 11, 26);
        Check(bgm.items, "ループ再生", kLoop, 34, 34, 80);
        OkCancel(bgm.items, bgm.cx, 70);
        platform::RegisterDialogTemplate(bgm);
    });
}

// "効果音の再生".

cCmdPlaySoundDialog::cCmdPlaySoundDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace sound_ids;
    RegisterSoundMusicTemplates();
    DialogClass<cCmdPlaySoundDialog>::Attach(this);
    // A new command starts with its sound parameter at 1; an existing command keeps its stored
    // choice.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
    }
    SizeCtrls(byteChecks, 1);
    // The off-screen check writes straight into the command's m_cSoundOnScreen byte, not into a
    // numbered parameter slot.
    byteChecks[0].SetParam(kOffScreen, reinterpret_cast<char*>(&Command().m_cSoundOnScreen));
    // The sound list gets no extra leading entry (nullptr); the BGM list below gets "BGMの停止" as
    // one.
    MakeNumberedNameList(soundNames, Database.m_vSound, nullptr, 1, 3, 0);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kSound, ParamAt(0), &soundNames, 1);
}

cCmdPlaySoundDialog::~cCmdPlaySoundDialog() { DialogClass<cCmdPlaySoundDialog>::Detach(this); }

void cCmdPlaySoundDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base handler runs first, so the combo has handled the new selection before PreviewSound
    // reads it.
    cCmdParamDialog::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == sound_ids::kSound && HIWORD(wParam) == CBN_SELCHANGE)
        PreviewSound(hWnd, combos, sound_ids::kSound);
}

// "BGMの再生".

cCmdPlayBgmDialog::cCmdPlayBgmDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace sound_ids;
    RegisterSoundMusicTemplates();
    DialogClass<cCmdPlayBgmDialog>::Attach(this);
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
    }
    static const std::string stop = platform::Utf8ToCp932("BGMの停止");
    MakeNumberedNameList(bgmNames, Database.m_vBgm, stop.c_str(), 0, 3, 0);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kBgm, ParamAt(0), &bgmNames, 0);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kLoop, ParamAt(1));
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kPlay);
}

cCmdPlayBgmDialog::~cCmdPlayBgmDialog() { DialogClass<cCmdPlayBgmDialog>::Detach(this); }

void cCmdPlayBgmDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam);
    // OK and cancel stop the music before falling through to the base handler that ends the
    // dialog, so a preview never outlives the dialog.
    if (item == kIdEdOk || item == kIdEdCancel) BgmManager.Stop();
    if (item == sound_ids::kPlay && HIWORD(wParam) == BN_CLICKED) {
        // The play button goes only to cDialog's handler, not to cCmdParamDialog's, and then
        // returns.
        cDialog::OnCommand(wParam, lParam);
        int v = ComboValue(sound_ids::kBgm);
        // A value of 0 or below, or one past the end of the BGM table, plays nothing. The table
        // entry is read by that value used directly as an index.
        if (v <= 0 || v >= static_cast<int>(Database.m_vBgm.size())) return;
        const cEdBgm& entry = Database.m_vBgm[static_cast<std::size_t>(v)];
        // The preview always uses track 0, loaded with the entry's file and volume.
        BgmManager.SetTrack(0, entry.m_strFile.c_str(), entry.m_nVolume);
        // The preview always loops, whatever the loop box says.
        if (!BgmManager.Play(0, 0, 1, 0, 1)) ErrBox("読み込み失敗！");
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}
