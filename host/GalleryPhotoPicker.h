#pragma once

#include "core/channel/ChannelReply.h"
#include "host/FileSelectionDialog.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// Lets the user pick photo files and answers with one entry per file: path, name, bookmark data, size
// and modification time in milliseconds.
class GalleryPhotoPicker {
public:
    using Reply = std::function<void(ChannelReply)>;

    explicit GalleryPhotoPicker(std::unique_ptr<FileSelectionDialog> dialog);

    // Returns at once; `reply` gets the list (empty when cancelled) or "gallery-picker-failed".
    void pick(const QStringList& allowedExtensions, Reply reply);

    // The glob patterns of the file types the extensions name, each in lower and upper case, because
    // the desktop's file choosers match patterns case-sensitively and cameras write ".JPG". Unknown
    // extensions are skipped; none known gives no filter.
    static QStringList nameFiltersFor(const QStringList& allowedExtensions);

    // The entries for the chosen files, in their order; throws std::runtime_error with the system's
    // description when one of them cannot be looked up.
    static QVariantList entriesFor(const QStringList& paths);

private:
    std::unique_ptr<FileSelectionDialog> dialog_;
};
