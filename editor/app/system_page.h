// The pages of the system settings sheet. A page binds its controls to the
// system data when its window is built (only entries the data has are
// bound), keeps its enable rules after every change and on activation, and
// stores its controls only when the sheet applies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/ed_dialog.h"
#include "engine/window/ctrl_picture.h"
#include "platform/win/dialog.h"

// Bound controls of one kind: parameters collected while binding, then the
// controls made and registered at once.
template <class C>
struct BoundCtrls {
    std::vector<typename C::Param> staged;
    CtrlVector<C> ctrls;

    template <class... Args>
    void Add(Args&&... args) {
        typename C::Param p{};
        C::SetParam(p, std::forward<Args>(args)...);
        staged.push_back(p);
    }
    void Attach(cDialog& page) {
        SizeCtrls(ctrls, staged.size());
        for (std::size_t i = 0; i < staged.size(); ++i) ctrls[i].param = staged[i];
        page.AddCtrls(ctrls);
    }
};

class cSystemPage : public cEdDialog {
public:
    // Window kind 2 (a sheet page) with the window manager.
    cSystemPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Stores the controls into the system data; a page never built has none.
    void Apply() { SaveControls(); }
    int Built() const { return ready; }

    // Set by the sheet on its first page: PSN_APPLY runs onApply (false
    // keeps the sheet open); WM_DESTROY runs onDestroy.
    std::function<bool()> onApply;
    std::function<void()> onDestroy;

protected:
    // Sets the parameters of the bound controls from the system data.
    virtual void Bind() = 0;
    // The enable rules, from what the controls show.
    virtual void UpdateEnabled() {}
    // Work before the base handling of a command (buttons of the page).
    virtual void OnPageButton(WORD, WORD) {}

    // Enables an item (with the spin of a bound numeric edit).
    void EnableItem(WORD id, bool on);
    bool Checked(WORD id) const;
    void SetChecked(WORD id, bool on);

    BoundCtrls<cCtrlCheck<int>> checks;
    BoundCtrls<cCtrlCheck<unsigned char>> byteChecks;
    BoundCtrls<cCtrlEditVal<int>> numbers;
    BoundCtrls<cCtrlEditVal<unsigned char>> byteNumbers;
    BoundCtrls<cCtrlText> texts;
    BoundCtrls<cCtrlCombo<int>> combos;
};

// The element of a list of the system data, or null when the list is short.
template <class T>
T* EntryOf(std::vector<T>& list, std::size_t index) {
    return index < list.size() ? &list[index] : nullptr;
}

// Page "1": title, pause, font with its preview, 1UP, invincibility effect.
class cSystemPage1 : public cSystemPage {
public:
    cSystemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage1() override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Draws the sample text in the face chosen on the screen.
    void OnPaint() override;
    // The face the preview draws with for a position of the font table.
    static const char* PreviewFace(int position);

protected:
    void Bind() override;
    void UpdateEnabled() override;

private:
    cCtrlPicture* preview_ = nullptr;
    int shownFace_ = -2;  // the position the preview shows
};

// Page "2": the rules of the story, challenge and free modes.
class cSystemPage2 : public cSystemPage {
public:
    cSystemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage2() override;

protected:
    void Bind() override;
    void UpdateEnabled() override;
};

// Page "3": stock, sound effects, system music, bitmap format.
class cSystemPage3 : public cSystemPage {
public:
    cSystemPage3(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage3() override;

protected:
    void Bind() override;
    void UpdateEnabled() override;
    void OnPageButton(WORD id, WORD code) override;

private:
    std::vector<std::string> bgmItems_;
};

// Page "4": status window and menus.
class cSystemPage4 : public cSystemPage {
public:
    cSystemPage4(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage4() override;

protected:
    void Bind() override;
    void UpdateEnabled() override;
};

// Page "5": the 29 terms.
class cSystemPage5 : public cSystemPage {
public:
    cSystemPage5(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage5() override;

protected:
    void Bind() override;
};

// Page "6": the "System.ini" records and the full-screen colour depths.
class cSystemPage6 : public cSystemPage {
public:
    cSystemPage6(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage6() override;

protected:
    void Bind() override;
};

// Pages "7" to "10": the compatibility switches.
class cSystemCompatPage : public cSystemPage {
public:
    // index 0 to 3: pages "7" to "10".
    cSystemCompatPage(int index, WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemCompatPage() override;

protected:
    void Bind() override;

private:
    int index_;
};

class cSystemPage7 : public cSystemCompatPage {
public:
    cSystemPage7(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage7() override;
};
class cSystemPage8 : public cSystemCompatPage {
public:
    cSystemPage8(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage8() override;
};
class cSystemPage9 : public cSystemCompatPage {
public:
    cSystemPage9(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage9() override;
};
class cSystemPage10 : public cSystemCompatPage {
public:
    cSystemPage10(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cSystemPage10() override;
};

// Registers the ten page templates (once).
void RegisterSystemPageTemplates();
// The templates of each group of pages.
void RegisterGeneralPageTemplates();
void RegisterSoundPageTemplate();
void RegisterStatusPageTemplates();
void RegisterCompatPageTemplates();
