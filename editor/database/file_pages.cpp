/*
 * Builds the picture, sound and BGM pages. RegisterFilePageTemplates lays out one dialog per kind,
 * all sharing the AddFileFields rows; sound and BGM add a play button, and BGM also adds a volume
 * trackbar with a read-only edit beside it. cFilePage<T> binds the name, path, follow check and
 * browse button to the working entry. UpdateControls keeps the name in step with the path while
 * the check is set, and OnPageButton runs the chooser of the page's kind. Each derived page
 * supplies its kind and table, registers the templates and attaches to its dialog class; sound and
 * BGM extend the button handler for playback.
 */
#include "editor/database/file_pages.h"

#include <mutex>

#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"

namespace {

// The BGM chooser lists both kinds of music; an open dialog never appends
// its default extension to a name.
const FilePageKind kPictureKind{10,
                                {"bmp\\picture\\", "ビットマップの選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"}};
const FilePageKind kSoundKind{12, {"wave", "効果音の選択", "WaveFile ( *.wav )", "*.wav", "wav"}};
const FilePageKind kBgmKind{5,
                            {"bgm\\", "BGMの選択", "BgmFile ( *.mid;*.ogg )", "*.mid;*.ogg", "mid;ogg"}};

// Reads at most 1023 characters; the buffer starts zeroed, so a failed read yields an empty
// string.
std::string ItemText(HWND dialog, WORD item) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// The name, follow-file check, path and "参照" rows every file page has.
void AddFileFields(platform::DialogTemplate& t, short y) {
    using namespace page_items;
    // Rows are placed from y: name at y, path at y + 20, "参照" at y + 38, and each label sits 2
    // lower so it lines up with its edit.
    const short x = kFieldX;
    t.items.push_back(Label("名称", x, static_cast<short>(y + 2), 30));
    // These ids must equal cFilePage's kName, kFollowFile, kPath and kBrowse, or the bindings find
    // no control.
    t.items.push_back(Edit(1002, static_cast<short>(x + 32), y, 80));
    t.items.push_back(Check("ファイル名と同じ", 14390, static_cast<short>(x + 118), static_cast<short>(y + 1), 80));
    t.items.push_back(Label("パス", x, static_cast<short>(y + 22), 30));
    t.items.push_back(Edit(1003, static_cast<short>(x + 32), static_cast<short>(y + 20), 150));
    t.items.push_back(Button("参照", 1055, static_cast<short>(x + 32), static_cast<short>(y + 38), 40));
}

}  // namespace

void RegisterFilePageTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        platform::DialogTemplate picture = PageTemplate(237, "ピクチャー", 1232);
        AddFileFields(picture, 12);
        platform::RegisterDialogTemplate(picture);

        platform::DialogTemplate sound = PageTemplate(199, "効果音", 1057);
        AddFileFields(sound, 12);
        sound.items.push_back(Button("再生", 1309, kFieldX + 76, 50, 40));
        sound.items.push_back(Label("※Wave拡張フォーマットが無効かつ非圧縮のPCM形式のみ対応（もしゲーム側で再生されない場合は形式変換が必要）",
                                    kFieldX, 80, 190, 30, 1455));
        platform::RegisterDialogTemplate(sound);

        platform::DialogTemplate bgm = PageTemplate(220, "BGM", 1198);
        AddFileFields(bgm, 12);
        bgm.items.push_back(Button("再生", 1309, kFieldX + 76, 50, 40));
        bgm.items.push_back(Label("ボリューム(%)", kFieldX, 78, 60));
        // The trackbar is cBgmPage::kVolume and the read-only edit beside it is kVolumeText, where
        // the slider shows its value.
        bgm.items.push_back({TRACKBAR_CLASSA, "", 1491, WS_TABSTOP, kFieldX, 90, 120, 16});
        bgm.items.push_back({"EDIT", "", 1490, WS_BORDER | ES_READONLY, kFieldX + 124, 91, 28, 12});
        platform::RegisterDialogTemplate(bgm);
    });
}

template <class T>
void cFilePage<T>::AttachControls() {
    // The controls are sized and bound when attached; `this->` is needed because edit and AddCtrls
    // come from a dependent base.
    SizeCtrls(texts, 2);
    texts[0].SetParam(kName, &this->edit.m_strName, 12, 1);
    texts[1].SetParam(kPath, &this->edit.m_strFile, 260, 0);
    this->AddCtrls(texts);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kFollowFile, &this->edit.m_nNameFromFile);
    this->AddCtrls(checks);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kBrowse);
    this->AddCtrls(buttons);
}

template <class T>
void cFilePage<T>::UpdateControls() {
    HWND page = this->hWnd;
    HWND nameEdit = GetDlgItem(page, kName);
    // The check's window state is read rather than the bound field, so a click counts before it is
    // stored.
    bool follow = SendMessage(GetDlgItem(page, kFollowFile), BM_GETCHECK, 0, 0) == BST_CHECKED;
    EnableWindow(nameEdit, follow ? FALSE : TRUE);
    // With the check clear the name edit is left enabled and untouched.
    if (!follow) return;
    std::string name;
    // If NameFromFile fails, the name stays as it was.
    if (!NameFromFile(ItemText(page, kPath), &name)) return;
    // The working entry takes the name even when the edit already shows it.
    this->edit.m_strName = name;
    // Written only when it differs, so that opening a page reports nothing.
    if (ItemText(page, kName) != name) SetWindowTextA(nameEdit, name.c_str());
}

template <class T>
void cFilePage<T>::OnPageButton(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) != kBrowse || HIWORD(wParam) != BN_CLICKED) return;
    std::string path;
    // Only a chosen file changes the path; any other result besides kFileNotRelative, such as a
    // cancel, leaves the page as it is.
    switch (ChooseProjectFile(this->hWnd, kind_.chooser, &path)) {
        case kFileChosen:
            SetDlgItemTextA(this->hWnd, kPath, path.c_str());
            break;
        case kFileNotRelative:
            this->EndCommandEarly();
            break;
        default:
            break;
    }
}

// Explicit instantiations, matching the extern declarations in the header, so other files use
// these instead of instantiating their own.
template class cFilePage<cEdPicture>;
template class cFilePage<cEdSound>;
template class cFilePage<cEdBgm>;

cPicturePage::cPicturePage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cFilePage(kPictureKind, dialogId, parent, group, &Database.m_vPicture) {
    // The templates must exist before the dialog class attaches and the page is created.
    RegisterFilePageTemplates();
    DialogClass<cPicturePage>::Attach(this);
}
cPicturePage::~cPicturePage() { DialogClass<cPicturePage>::Detach(this); }

cSoundPage::cSoundPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cFilePage(kSoundKind, dialogId, parent, group, &Database.m_vSound) {
    RegisterFilePageTemplates();
    DialogClass<cSoundPage>::Attach(this);
}
cSoundPage::~cSoundPage() { DialogClass<cSoundPage>::Detach(this); }

void cSoundPage::OnPageButton(WPARAM wParam, LPARAM lParam) {
    // The base handler runs first so "参照" still works; playback then needs a click on kPlay and a
    // stored path that is not empty.
    cFilePage::OnPageButton(wParam, lParam);
    if (LOWORD(wParam) != kPlay || HIWORD(wParam) != BN_CLICKED || edit.m_strFile.empty()) return;
    // Plays the stored path, not the edit's text, and reports a failed load in a message box.
    if (!PlaySoundFile(hWnd, &SoundPreview, 0, edit.m_strFile.c_str(), 0)) ErrBox("読み込み失敗！");
}

cBgmPage::cBgmPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cFilePage(kBgmKind, dialogId, parent, group, &Database.m_vBgm) {
    RegisterFilePageTemplates();
    DialogClass<cBgmPage>::Attach(this);
}
cBgmPage::~cBgmPage() { DialogClass<cBgmPage>::Detach(this); }

void cBgmPage::AttachControls() {
    // The base rows are bound first, then the volume slider from 0 to 100, which shows its value
    // in kVolumeText.
    cFilePage::AttachControls();
    SizeCtrls(sliders, 1);
    sliders[0].SetParam(kVolume, &edit.m_nVolume, 0, 100, 10, 1, kVolumeText);
    AddCtrls(sliders);
}

void cBgmPage::OnPageButton(WPARAM wParam, LPARAM lParam) {
    cFilePage::OnPageButton(wParam, lParam);
    if (LOWORD(wParam) != kPlay || HIWORD(wParam) != BN_CLICKED || edit.m_strFile.empty()) return;
    // The slider's position is used rather than edit.m_nVolume, so a volume not yet saved is what
    // is heard.
    int volume = sliders[0].ctrl.GetPos();
    // If SetTrack fails, Play is never tried; either failure shows the error and ends the command
    // early.
    if (!BgmManager.SetTrack(0, edit.m_strFile.c_str(), volume) || !BgmManager.Play(0, 0, 1, 0, 1)) {
        ErrBox("読み込み失敗！");
        EndCommandEarly();
    }
}
