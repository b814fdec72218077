// Message boxes and the common file dialogs through Qt, run while the
// thread's message loop keeps serving its windows.
#include <QApplication>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QTranslator>

#include <memory>

#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/message_box.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/termination_signals.h"

namespace platform::qt {
namespace {

DWORD g_guiThread = 0;
QTranslator* g_translator = nullptr;

QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

int g_boxesUp = 0;

// A box answers Escape as the window system's boxes do: with the button set
// for it, and not at all without one (Qt's own choice would answer No).
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    QAbstractButton* escape = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            if (escape) escape->click();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
};

int ShowBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    Box box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton,
            WidgetOf(owner));
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& c : choices) buttons |= c.button;
    box.setStandardButtons(buttons);
    std::size_t def = (type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[def].button);
    // Escape: Cancel where the box has it, OK where OK is its only button.
    for (const auto& c : choices)
        if (c.id == IDCANCEL) box.escape = box.button(c.button);
    if (choices.size() == 1 && choices.front().id == IDOK) box.escape = box.button(QMessageBox::Ok);
    // The box is nobody's window: the keyboard hook treats it as such.
    HWND previous = GetActiveWindow();
    SetActiveWindow(nullptr);
    ++g_boxesUp;
    RunModal(box);
    --g_boxesUp;
    if (IsWindow(previous)) SetActiveWindow(previous);
    auto* clicked = box.clickedButton();
    for (const auto& c : choices)
        if (clicked && box.standardButton(clicked) == c.button) return c.id;
    // Closed without a button: the answer that cancels.
    for (const auto& c : choices)
        if (c.id == IDCANCEL || c.id == IDNO) return c.id;
    return choices.front().id;
}

int Box(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    if (OnGuiThread()) return ShowBox(owner, text, caption, type);
    // Other threads ask the window thread, and wait for the answer.
    return static_cast<int>(SendToThread(g_guiThread, [&]() -> LRESULT { return ShowBox(owner, text, caption, type); }));
}

}  // namespace

bool MessageBoxUp() { return g_boxesUp > 0; }

int RunModal(QDialog& dialog) {
    bool done = false;
    DWORD self = GetCurrentThreadId();
    // Undone at the end: a dialog may be run again.
    const QMetaObject::Connection ended = QObject::connect(&dialog, &QDialog::finished, [&done, self] {
        done = true;
        PostThreadMessage(self, WM_NULL, 0, 0);
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    while (!done) {
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            dialog.reject();
            break;
        }
        if (IsTerminationClose(m)) {
            // Dismissed: a message box gives its cancelling answer.
            dialog.reject();
            RepostTerminationClose(m);
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    QObject::disconnect(ended);
    RestoreMinimizedBehind();
    return dialog.result();
}

namespace {

// The file dialog of the last request, kept hidden for the next one in the
// same folder: made, laid out and its folder read once. It is kept only while
// it looks as a new one would (the user did not move to another folder), and
// let go before another Qt file dialog reads the settings it saves.
struct KeptFileDialog {
    QPointer<QFileDialog> dialog;
    QString folder;
    bool save = false;
    bool inUse = false;
    // What a new dialog starts with, for the next use.
    QStringList nameFilters;
    QDir::Filters filter;
    QSize size;
};
KeptFileDialog g_kept;

template <class T>
T* Part(QFileDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

bool CanGoBackOrForward(QFileDialog& dialog) {
    for (const char* name : {"backButton", "forwardButton"})
        if (auto* b = Part<QToolButton>(dialog, name); b && b->isEnabled()) return true;
    return false;
}

// Back or forward can be pressed: the user went to other folders.
bool WentElsewhere(QFileDialog& dialog, const QString& folder) {
    return CanGoBackOrForward(dialog) || dialog.directory().absolutePath() != QDir(folder).absolutePath();
}

// A new Qt dialog first goes to the folder Qt remembers from the last file
// dialog (this program's, or at its first one the settings any program saved
// last) and then to its own: back could be pressed before the user went
// anywhere. Qt then remembers the dialog's folder, so one made again starts there.
std::unique_ptr<QFileDialog> NewFileDialog(QWidget* owner, const QString& title, const QString& folder) {
    auto dialog = std::make_unique<QFileDialog>(owner, title, folder);
    if (CanGoBackOrForward(*dialog)) {
        dialog.reset();
        dialog = std::make_unique<QFileDialog>(owner, title, folder);
    }
    return dialog;
}

// The state a use leaves behind, taken back to a new dialog's: no name typed,
// nothing selected, the views at their top, the first size, focus in the name.
void StartAfresh(QFileDialog& dialog) {
    if (auto* edit = Part<QLineEdit>(dialog, "fileNameEdit")) edit->clear();
    for (const char* name : {"listView", "treeView"})
        if (auto* view = Part<QAbstractItemView>(dialog, name)) {
            if (view->selectionModel()) view->selectionModel()->clear();
            view->scrollToTop();
        }
    dialog.setFilter(g_kept.filter);
    dialog.resize(g_kept.size);
    // Placed over its owner as a new dialog is.
    dialog.setAttribute(Qt::WA_Moved, false);
}

}  // namespace

void ReleaseKeptFileDialog() {
    if (g_kept.inUse) return;
    delete g_kept.dialog.data();
    g_kept = KeptFileDialog();
}

bool ChooseFilesQt(const OpenFileRequest& request, std::vector<std::string>* files) {
    // Paths become native ones: a program folder may lack its trailing
    // separator and uses '\\'.
    const QString folder = QString::fromStdString(DialogFolder(request.initialDir));
    QWidget* owner = WidgetOf(request.owner);
    QStringList filters;
    for (const auto& [label, patterns] : request.filters) {
        QString p = ToQt(patterns);
        p.replace(';', ' ');
        filters << ToQt(label) + " (" + p + ")";
    }
    // A dialog opened from within another one's run is a new one.
    std::unique_ptr<QFileDialog> own;
    QFileDialog* dialog = nullptr;
    const bool keep = !g_kept.inUse;
    if (keep && g_kept.dialog && g_kept.folder == folder && g_kept.save == request.save) {
        dialog = g_kept.dialog;
        dialog->setParent(owner, dialog->windowFlags());
        dialog->setWindowTitle(ToQt(request.title));
        dialog->setNameFilters(filters.isEmpty() ? g_kept.nameFilters : filters);
        StartAfresh(*dialog);
    } else {
        if (keep) ReleaseKeptFileDialog();
        own = NewFileDialog(owner, ToQt(request.title), folder);
        dialog = own.get();
        if (keep) g_kept.nameFilters = dialog->nameFilters();
        if (!filters.isEmpty()) dialog->setNameFilters(filters);
    }
    dialog->setDefaultSuffix(ToQt(request.defaultExt));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                    : QFileDialog::ExistingFile);
    }
    if (own && keep) {
        g_kept.filter = dialog->filter();
        g_kept.size = dialog->size();
    }
    if (!request.initialName.empty()) {
        // The name alone when it lies in the dialog's folder.
        const QFileInfo proposed(QString::fromStdString(DialogFileName(request.initialName)));
        dialog->selectFile(proposed.absolutePath() == dialog->directory().absolutePath() ? proposed.fileName()
                                                                                          : proposed.absoluteFilePath());
    }
    if (keep) g_kept.inUse = true;
    const bool accepted = RunModal(*dialog) == QDialog::Accepted;
    const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
    if (keep) {
        g_kept.inUse = false;
        if (own) {
            g_kept.dialog = own.release();
            g_kept.folder = folder;
            g_kept.save = request.save;
        }
        if (g_kept.dialog) {
            // Kept by no window: the owner may be destroyed before the next use.
            g_kept.dialog->setParent(nullptr, g_kept.dialog->windowFlags());
            if (WentElsewhere(*g_kept.dialog, folder)) ReleaseKeptFileDialog();
        }
    }
    if (!accepted) return false;
    files->clear();
    for (const QString& f : chosen) {
        // The programs keep paths in code page 932: a name it cannot hold
        // would come back as another file's.
        std::string path;
        if (!ChosenProgramPath(request.owner, f.toStdString(), &path)) {
            files->clear();
            return false;
        }
        files->push_back(path);
    }
    return !files->empty();
}

void InstallDialogBackends() {
    g_guiThread = GetCurrentThreadId();
    // Qt's own texts (standard buttons, the file dialog) in Japanese, as
    // the programs' own texts are.
    if (!g_translator) {
        g_translator = new QTranslator(QCoreApplication::instance());
        if (g_translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(g_translator);
    }
    SetMessageBoxBackend(&Box);
    SetMessageBeepBackend([](UINT) { QApplication::beep(); });
}

void RemoveDialogBackends() {
    ReleaseKeptFileDialog();
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    SetMessageBoxBackend({});
    SetMessageBeepBackend({});
}

}  // namespace platform::qt
