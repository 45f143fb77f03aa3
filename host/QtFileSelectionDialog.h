#pragma once

#include "core/platform/SaveFilePanel.h"
#include "host/FileSelectionDialog.h"

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QWindow>

// The Qt file dialog, shown with open() and answered through its signals, as the open panel for existing
// files and as the save panel. Qt hands it to the desktop's file chooser (the portal or the GTK dialog)
// where the platform theme offers one, else it is Qt's own.
class QtFileSelectionDialog : public FileSelectionDialog, public SaveFilePanel {
public:
    // The dialogs stay in front of `owner` and block input to it while open.
    explicit QtFileSelectionDialog(QWindow* owner);
    // An open dialog is closed without an answer.
    ~QtFileSelectionDialog() override;

    // In the user's pictures folder (else the home folder) the first time, then in the folder the files
    // were last picked from.
    void selectFiles(const QStringList& nameFilters, FileSelectionDialog::Done done) override;
    // In the user's documents folder; replacing a file that exists needs the user's confirmation.
    void chooseSavePath(const QString& suggestedName, SaveFilePanel::Done done) override;

private:
    // Modal to the owner, shown without an event loop of its own.
    void show(QFileDialog* dialog);

    // The folder of the files picked last; empty until a pick.
    QString lastPickedFolder_;
    QPointer<QWindow> owner_;
    QList<QPointer<QFileDialog>> open_;
};
