#include "host/QtFileSelectionDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The standard folder at `location` when it exists, else the home folder.
QString existingFolderOrHome(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

} // namespace

QtFileSelectionDialog::QtFileSelectionDialog(QWindow* owner)
    : owner_(owner) {}

QtFileSelectionDialog::~QtFileSelectionDialog() {
    for (const QPointer<QFileDialog>& dialog : std::as_const(open_)) {
        if (dialog) {
            dialog->disconnect();
            delete dialog.data();
        }
    }
}

void QtFileSelectionDialog::selectFiles(const QStringList& nameFilters, FileSelectionDialog::Done done) {
    auto* dialog = new QFileDialog();
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilters.isEmpty())
        dialog->setNameFilter(nameFilters.join(QLatin1Char(' ')));
    dialog->setDirectory(!lastPickedFolder_.isEmpty() && QDir(lastPickedFolder_).exists()
                             ? lastPickedFolder_
                             : existingFolderOrHome(QStandardPaths::PicturesLocation));
    // Both signals come from the same close; whichever arrives first answers, the other finds nothing.
    auto answer = std::make_shared<FileSelectionDialog::Done>(std::move(done));
    // The open dialogs go before this does (the destructor), so `this` outlives the connection.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [this, answer](const QStringList& files) {
        if (!files.isEmpty())
            lastPickedFolder_ = QFileInfo(files.first()).absolutePath();
        if (FileSelectionDialog::Done respond = std::exchange(*answer, nullptr))
            respond(files);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [answer](int) {
        if (FileSelectionDialog::Done respond = std::exchange(*answer, nullptr))
            respond({});
    });
    show(dialog);
}

void QtFileSelectionDialog::chooseSavePath(const QString& suggestedName, SaveFilePanel::Done done) {
    auto* dialog = new QFileDialog();
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Replacing a file that exists asks first (the dialog's default, kept on purpose).
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setDirectory(existingFolderOrHome(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    auto answer = std::make_shared<SaveFilePanel::Done>(std::move(done));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& file) {
        if (SaveFilePanel::Done respond = std::exchange(*answer, nullptr))
            respond(file.isEmpty() ? std::nullopt : std::optional<QString>(file));
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [answer](int) {
        if (SaveFilePanel::Done respond = std::exchange(*answer, nullptr))
            respond(std::nullopt);
    });
    show(dialog);
}

void QtFileSelectionDialog::show(QFileDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (owner_) {
        // The main window is a Qt Quick window, not a widget, so it cannot be the dialog's parent; as the
        // transient parent it still keeps the dialog in front and modal to it.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(owner_);
        dialog->setWindowModality(Qt::WindowModal);
    }
    open_.removeAll(nullptr);
    open_.append(dialog);
    dialog->open();
}
