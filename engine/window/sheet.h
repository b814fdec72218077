// Property sheets whose pages are dialogs (window kind 2). A concrete sheet
// makes its pages, adds them, registers itself with the window manager
// together with the owner's pointer that holds it, and calls Create; the
// window manager deletes it through that pointer once the user closed it.
#pragma once

#include <memory>
#include <vector>

#include "engine/window/dialog.h"
#include "platform/win/property_sheet.h"

// The scale of every sheet page (1.0: as the template says), set from the
// measured or stored sheet size.
extern double DialogSheetScaleX;
extern double DialogSheetScaleY;

class cSheet {
public:
    cSheet(int mode, cDialog* parent, cWindowGroup* windowManager);
    cSheet(const cSheet&) = delete;
    cSheet& operator=(const cSheet&) = delete;
    virtual ~cSheet();

    void AddPage(cDialog* page) { pages.push_back(page); }
    // Builds the sheet from the pages and shows it; 0 when it could not be
    // made ("ウインドウの生成に失敗！", the editor then closes).
    int Create();
    void SetCurPage(int index);
    int GetCurPage();
    void RedrawCurPage();
    void DestroyWindow();
    // Scales a page template to the sheet scale.
    static void ScaleTemplate(platform::DialogTemplate* copy);

    int mode = 0;  // 1 modal, 2 modeless
    HWND hParent = nullptr;
    cDialog* parentDialog = nullptr;
    const void* identity = nullptr;
    cWindowGroup* windowManager = nullptr;
    std::vector<cDialog*> pages;
    int created = 0;
    std::vector<HPROPSHEETPAGE> pageHandles;
    std::vector<std::unique_ptr<platform::DialogTemplate>> templates;
    HWND hSheet = nullptr;
    std::int32_t reserved = 0;

private:
    static int Callback(HWND sheet, UINT msg, LPARAM);
};
