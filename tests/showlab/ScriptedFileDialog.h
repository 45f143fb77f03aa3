#pragma once

#include "host/FileSelectionDialog.h"

// The file dialog as the lab answers it: with the files the last "pick" named.
class ScriptedFileDialog : public FileSelectionDialog {
public:
    void selectFiles(const QStringList& nameFilters, Done done) override;

    QStringList chosen;
};
