// Shared parts of the Qt back end.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/win/common_dialogs.h"
#include "platform/win/window_core.h"

namespace platform::qt {

QString ToQt(const std::string& cp932);
std::string FromQt(const QString& text);
QWidget* WidgetOf(HWND hwnd);
// Runs a Qt dialog while the thread's message loop keeps going; the dialog's
// result.
int RunModal(QDialog& dialog);
bool OnGuiThread();
bool ChooseFilesQt(const OpenFileRequest& request, std::vector<std::string>* files);
void InstallDialogBackends();
void RemoveDialogBackends();

}  // namespace platform::qt
