/*
 * Defines the QML file names as shared strings, and below them an array of pointers to the same
 * strings. Being inline, each is one object across the whole program, so the header can be
 * included anywhere and the pointers mean the same strings everywhere. The array takes its length
 * from its entries, not from the definitions: a new name has to be added in both places, or a
 * check that walks the array passes over it.
 */
#pragma once

#include <QString>
#include <array>

// The views that the program's C++ opens by name, as the QML module holds them: one place for each
// name, and the list that the view tests check against the module.
namespace ViewName {

inline const QString accentColorPage = QStringLiteral("AccentColorPage.qml");
inline const QString addDeviceDialog = QStringLiteral("AddDeviceDialog.qml");
inline const QString confirmDialog = QStringLiteral("ConfirmDialog.qml");
inline const QString favoriteDeviceDialog = QStringLiteral("FavoriteDeviceDialog.qml");
inline const QString homeStandalonePage = QStringLiteral("HomeStandalonePage.qml");
// Opened by pickSlideshowInterval with the property "seconds".
inline const QString intervalPickerDialog = QStringLiteral("IntervalPickerDialog.qml");
inline const QString languagePickerPage = QStringLiteral("LanguagePickerPage.qml");
inline const QString licensesPage = QStringLiteral("LicensesPage.qml");
inline const QString logPage = QStringLiteral("LogPage.qml");
inline const QString manualAddressDialog = QStringLiteral("ManualAddressDialog.qml");
inline const QString networkSettingsDialog = QStringLiteral("NetworkSettingsDialog.qml");
inline const QString noticeDialog = QStringLiteral("NoticeDialog.qml");
// Opened together with a PairingRequestPageController, which is given its page id right after.
inline const QString pairingRequestPage = QStringLiteral("PairingRequestPage.qml");
inline const QString photoInfoSheet = QStringLiteral("PhotoInfoSheet.qml");
inline const QString photoPreviewPage = QStringLiteral("PhotoPreviewPage.qml");
inline const QString quickOptionsPanel = QStringLiteral("QuickOptionsPanel.qml");
inline const QString remoteControlPage = QStringLiteral("RemoteControlPage.qml");
inline const QString slideshowPlayer = QStringLiteral("SlideshowPlayer.qml");
inline const QString textInputDialog = QStringLiteral("TextInputDialog.qml");
// Opened by pickSlideshowTransition with the property "value", an enumerator's number; the answer
// may be a number or a name.
inline const QString transitionPickerDialog = QStringLiteral("TransitionPickerDialog.qml");
inline const QString welcomePage = QStringLiteral("WelcomePage.qml");

// Every name above.
inline const std::array all{
    &accentColorPage,      &addDeviceDialog,        &confirmDialog,
    &favoriteDeviceDialog, &homeStandalonePage,     &intervalPickerDialog,
    &languagePickerPage,   &licensesPage,           &logPage,
    &manualAddressDialog,  &networkSettingsDialog,  &noticeDialog,
    &pairingRequestPage,   &photoInfoSheet,         &photoPreviewPage,
    &quickOptionsPanel,    &remoteControlPage,      &slideshowPlayer,
    &textInputDialog,      &transitionPickerDialog, &welcomePage,
};

} // namespace ViewName
