#include "host/QtFileSelectionDialog.h"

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

void QtFileSelectionDialog::selectFiles(const QStringList& nameFilters, Done done) {
    auto* dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilters.isEmpty())
        dialog->setNameFilter(nameFilters.join(QLatin1Char(' ')));
    if (owner_) {
        // The main window is a Qt Quick window, not a widget, so it cannot be the dialog's parent; as the
        // transient parent it still keeps the dialog in front and modal to it.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(owner_);
        dialog->setWindowModality(Qt::WindowModal);
    }
    // Both signals come from the same close; whichever arrives first answers, the other finds nothing.
    auto answer = std::make_shared<Done>(std::move(done));
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [answer](const QStringList& files) {
        if (Done respond = std::exchange(*answer, nullptr))
            respond(files);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [answer](int) {
        if (Done respond = std::exchange(*answer, nullptr))
            respond({});
    });
    open_.removeAll(nullptr);
    open_.append(dialog);
    dialog->open();
}
