// Answering the Qt back end's file dialog from a bench, as a user picks a file.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

// Answers the next file dialog with the file at path; the answer waits until
// the dialog is shown.
inline void AnswerNextQtFileDialog(const std::filesystem::path& path) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    const QString file = QString::fromStdString(path.string());
    QObject::connect(timer, &QTimer::timeout, [timer, file] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
    });
    timer->start();
}
