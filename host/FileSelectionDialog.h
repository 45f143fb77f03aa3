#pragma once

#include <QStringList>
#include <functional>

// An open dialog for several existing files. It returns at once and never runs an event loop of its
// own; `done` gets the chosen absolute paths later, an empty list when the user cancelled.
class FileSelectionDialog {
public:
    using Done = std::function<void(QStringList paths)>;

    virtual ~FileSelectionDialog() = default;

    // `nameFilters` are glob patterns ("*.jpg *.JPG"); none lets every file be chosen.
    virtual void selectFiles(const QStringList& nameFilters, Done done) = 0;
};
