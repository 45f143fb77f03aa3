#pragma once

#include "host/FileSelectionDialog.h"

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QWindow>

// The Qt file dialog, shown with open() and answered through its signals. Qt hands it to the desktop's
// file chooser (the portal or the GTK dialog) where the platform theme offers one, else it is Qt's own.
class QtFileSelectionDialog : public FileSelectionDialog {
public:
    // The dialogs stay in front of `owner` and block input to it while open.
    explicit QtFileSelectionDialog(QWindow* owner);
    // An open dialog is closed without an answer.
    ~QtFileSelectionDialog() override;

    void selectFiles(const QStringList& nameFilters, Done done) override;

private:
    QPointer<QWindow> owner_;
    QList<QPointer<QFileDialog>> open_;
};
