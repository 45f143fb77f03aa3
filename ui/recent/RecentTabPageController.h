#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "gallery/library/RecentAlbum.h"
#include "ui/recent/RecentAlbumsModel.h"
#include "ui/recent/RecentCardChecks.h"
#include "ui/recent/RecentChipsModel.h"
#include "ui/recent/RecentTabPageState.h"
#include "ui/recent/RecentTargetEntry.h"

#include <QAbstractItemModel>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Clock;
class ClockTimer;
class DialogHost;
class FavoriteDevicesNotifier;
class GalleryAvailability;
class GalleryLibraryNotifier;
class HomeTabNotifier;
class RecentTargetSelectionNotifier;
class SnackBars;

// The behaviour of the recent tab: the albums shown before, filtered by the device they were shown on,
// as cards; one album or several selected together become the working selection, and the home page
// switches to the show tab to start the show. It also pins, renames and deletes albums and removes the
// photos that are gone. Every 60 s, and when the program comes back to the foreground, it rebuilds, so
// that the cards' times and availability stay current.
class RecentTabPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page makes the recent tab's controller")
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    // At least one album is selected and every selected one is pinned.
    Q_PROPERTY(bool allSelectedPinned READ allSelectedPinned NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* chips READ chips CONSTANT)
    Q_PROPERTY(QAbstractItemModel* albums READ albums CONSTANT)
public:
    static constexpr std::chrono::milliseconds refreshInterval{60'000};

    struct Dependencies {
        // The recent albums, and the working selection they are opened into.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // Whether the albums' photos are still there, and the removal of those that are not.
        std::shared_ptr<GalleryAvailability> availability;
        // The names of the devices the albums were shown on.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // Whether the recent tab is the current one.
        std::shared_ptr<HomeTabNotifier> homeTab;
        // The filter, kept for the whole run.
        std::shared_ptr<RecentTargetSelectionNotifier> targetSelection;
        // The rename and delete questions.
        std::shared_ptr<DialogHost> dialogs;
        std::shared_ptr<SnackBars> snackBars;
        // Today's date for the cards, and the refresh.
        std::shared_ptr<Clock> clock;
        // Makes the home page show the show tab (the home page sets both).
        std::function<void()> onShowTab = {};
        // Tells the home page that selection mode started or ended.
        std::function<void(bool on)> onSelectionModeChanged = {};
    };

    explicit RecentTabPageController(Dependencies dependencies, QObject* parent = nullptr);
    // Tells the home page that selection mode ended when it was on.
    ~RecentTabPageController() override;

    bool loaded() const { return loaded_; }
    bool selectionMode() const { return state_.selectionMode; }
    int selectedCount() const { return static_cast<int>(state_.selectedIds.size()); }
    int shownCount() const { return static_cast<int>(shown_.size()); }
    bool allSelectedPinned() const;
    QAbstractItemModel* chips() { return &chips_; }
    QAbstractItemModel* albums() { return &albums_; }
    const RecentTabPageState& state() const { return state_; }
    const QList<RecentTargetEntry>& targetEntries() const { return entries_; }
    // The shown albums in their order.
    const QList<RecentAlbum>& shownAlbums() const { return shown_; }

    // The grid's columns for the page's width and the zoom.
    Q_INVOKABLE static int gridColumns(double width, int zoom);

    // A filter chip: the entry's index, -1 for all albums. Leaves selection mode.
    Q_INVOKABLE void pickChip(int index);
    // The "Select" button.
    Q_INVOKABLE void enterSelectionMode();
    // "Cancel": the selection is cleared.
    Q_INVOKABLE void leaveSelectionMode();
    // A tap on a card opens its album, or in selection mode selects or unselects it; a long press
    // selects or unselects it. Both do nothing while the album is being opened.
    Q_INVOKABLE void tapAlbum(const QString& albumId);
    Q_INVOKABLE void longPressAlbum(const QString& albumId);
    // Selects or unselects the album, entering selection mode; an emptied selection leaves it.
    void toggleAlbum(const QString& albumId);
    Q_INVOKABLE void selectAll();
    // Selects the shown albums that were not selected; none left leaves selection mode.
    Q_INVOKABLE void invertSelection();
    // The toolbar's actions.
    Q_INVOKABLE void openSelection();
    Q_INVOKABLE void pinSelection();
    Q_INVOKABLE void deleteSelection();
    // A card's actions.
    Q_INVOKABLE void togglePin(const QString& albumId);
    Q_INVOKABLE void rename(const QString& albumId);
    Q_INVOKABLE void deleteAlbum(const QString& albumId);
    Q_INVOKABLE void removeUnavailable(const QString& albumId);
    // A card came into view or left it: only the cards in view check their album's photos.
    Q_INVOKABLE void cardShown(const QString& albumId);
    Q_INVOKABLE void cardHidden(const QString& albumId);

    // The program entered or left the foreground. Coming back, the availability checks start afresh
    // (their kept results went with the foreground's change) and the tab rebuilds when it is current.
    void applicationStateChanged(Qt::ApplicationState state);

    // The actions above, awaitable. Each checks after every wait that the page is still there, and the
    // album still the library's, before it goes on.
    QCoro::Task<> openAlbum(QString albumId);
    QCoro::Task<> openSelectedAlbums();
    QCoro::Task<> pinSelectedAlbums();
    QCoro::Task<> setAlbumPinned(QString albumId);
    QCoro::Task<> renameAlbum(QString albumId);
    QCoro::Task<> confirmDeleteAlbum(QString albumId);
    QCoro::Task<> confirmDeleteSelection();
    QCoro::Task<> removeUnavailablePhotos(QString albumId);

signals:
    void changed();

private:
    // Computes the filter, the shown albums and the rows from the library as it is; `recheck` asks the
    // cards in view for their availability again (a tick, the foreground, other albums).
    void rebuild(bool recheck);
    void updateRows();
    void lookAtCardsInView();
    void setSelectionMode(bool on);
    void setOpening(const QString& albumId, bool opening);
    void setCombinedOpenBusy(bool busy);
    void startTick();
    const RecentTargetEntry* selectedEntry() const;
    std::optional<RecentAlbum> libraryAlbum(const QString& albumId) const;
    std::optional<RecentAlbum> shownAlbum(const QString& albumId) const;
    QString thisDeviceLabel() const;

    Dependencies dependencies_;
    RecentTabPageState state_;
    bool loaded_ = false;
    bool applicationActive_ = true;
    QList<RecentTargetEntry> entries_;
    QList<RecentAlbum> shown_;
    QSet<QString> inView_;
    RecentChipsModel chips_;
    RecentAlbumsModel albums_;
    RecentCardChecks checks_;
    std::unique_ptr<ClockTimer> tick_;
    Lifetime lifetime_;
};
