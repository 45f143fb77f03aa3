/*
 * Builds the list of licences once, in the constructor: a fixed table names each component and the
 * resource holding its licence, the texts are read from those resources, and the finished rows go
 * to the model together. Nothing here follows a change of language.
 */
#include "ui/settings/LicensesPageController.h"

#include <QFile>

namespace {

QString resource(const char* file) {
    // The ":/" prefix makes QFile read from the embedded resources: "Qt.txt" becomes
    // ":/vistrela/assets/licenses/Qt.txt".
    return QStringLiteral(":/vistrela/assets/licenses/") + QString::fromLatin1(file);
}

QString textOf(const QString& resource) {
    QFile file(resource);
    // A resource that cannot be opened gives an empty text, so its component is still listed,
    // without its licence.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

// The key and the resource path get no role here; they serve the C++ side only.
LicenseRowsModel::LicenseRowsModel()
    : KeyedListModel(&LicenseRow::key, {field<&LicenseRow::component>(ComponentRole, "component"),
                                        field<&LicenseRow::license>(LicenseRole, "license"),
                                        field<&LicenseRow::text>(TextRole, "text")}) {}

// The last field, the text, stays empty for the constructor to fill. A new component needs an
// entry here and its file in the licences' resource folder.
QList<LicenseRow> LicensesPageController::shippedLicenses() {
    // The names are the projects' own, the same in every language.
    return {
        {QStringLiteral("vistrela"),
         QStringLiteral("Vistrela"),
         QStringLiteral("GNU General Public License v3.0 or later"),
         resource("GPL-3.0.txt"),
         {}},
        {QStringLiteral("qt"),
         QStringLiteral("Qt 6"),
         QStringLiteral("GNU Lesser General Public License v3.0"),
         resource("Qt.txt"),
         {}},
        {QStringLiteral("qcoro"),
         QStringLiteral("QCoro"),
         QStringLiteral("MIT License"),
         resource("QCoro.txt"),
         {}},
        {QStringLiteral("nlohmann-json"),
         QStringLiteral("JSON for Modern C++ (nlohmann-json)"),
         QStringLiteral("MIT License"),
         resource("nlohmann-json.txt"),
         {}},
        {QStringLiteral("openssl"),
         QStringLiteral("OpenSSL"),
         QStringLiteral("Apache License 2.0"),
         resource("OpenSSL.txt"),
         {}},
        {QStringLiteral("http-parser"),
         QStringLiteral("http-parser"),
         QStringLiteral("MIT License"),
         resource("http-parser.txt"),
         {}},
        {QStringLiteral("avahi"),
         QStringLiteral("Avahi client library"),
         QStringLiteral("GNU Lesser General Public License v2.1 or later"),
         resource("Avahi.txt"),
         {}},
        {QStringLiteral("icu"),
         QStringLiteral("ICU"),
         QStringLiteral("MIT License"),
         resource("ICU.txt"),
         {}},
        {QStringLiteral("material-icons"),
         QStringLiteral("Material Icons font"),
         QStringLiteral("Apache License 2.0"),
         resource("MaterialIcons.txt"),
         {}},
    };
}

LicensesPageController::LicensesPageController(QObject* parent)
    : QObject(parent) {
    // The files are read synchronously, so the page has its full texts as soon as the controller
    // exists.
    QList<LicenseRow> rows = shippedLicenses();
    for (LicenseRow& row : rows)
        row.text = textOf(row.resource);
    // Set after the loop, because rows handed over earlier would lack their texts.
    rows_.setRecords(rows);
}
