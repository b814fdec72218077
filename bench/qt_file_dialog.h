// Answering the Qt back end's file dialog from a bench, as a user picks a file.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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
            // A shown dialog whose name field has the focus leaves the field
            // as it is: the name typed there, as the user does.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                const QFileInfo info(file);
                const QString name =
                    info.absolutePath() == dialog->directory().absolutePath() ? info.fileName() : info.absoluteFilePath();
                if (edit->text() != name) edit->setText(name);
            }
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
    });
    timer->start();
}
