#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"

#include <QVariantList>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppNavigator;
class SettingsNotifier;

// The behaviour of the welcome pages: the three pages and their button, the wheel over them, finishing
// (whatever the caller's on-done does) and the language chooser. The view runs the page animation that
// the controller asks for and reports its end.
class WelcomePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes the welcome page's controller")
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY languagesChanged)
    Q_PROPERTY(QString languageInEffect READ languageInEffect NOTIFY languagesChanged)
public:
    static constexpr int welcomePageCount = 3;
    // A wheel turns the page once per notch (120 units); a trackpad's many small deltas add up to it.
    static constexpr double wheelStep = 120;

    struct Dependencies {
        // The language setting the chooser shows and stores.
        std::shared_ptr<SettingsNotifier> settings;
        // The error snack bar when finishing fails.
        std::shared_ptr<AppNavigator> navigator;
        // What finishing does (the start screen stores that the welcome is completed); may fail.
        std::function<QCoro::Task<>()> onDone;
        // Rebuilds the tray's menu in the new language.
        std::function<void()> rebuildTray;
    };

    explicit WelcomePageController(Dependencies dependencies, QObject* parent = nullptr);

    int currentPage() const { return currentPage_; }
    // The page the pager settled on (after a swipe or an animation).
    void setCurrentPage(int page);
    int pageCount() const { return welcomePageCount; }
    bool lastPage() const { return currentPage_ + 1 == welcomePageCount; }
    bool busy() const { return busy_; }
    bool animating() const { return animating_; }
    // {tag, code, codeSize, name} of each language in list order: its own name once its texts are loaded, its
    // tag before.
    QVariantList languages() const;
    // The stored language's tag, "" while the language follows the system.
    QString selectedLanguage() const;
    QString languageInEffect() const;

    // The big button: the next page (scrolling the page back to its top), or finishing on the last.
    Q_INVOKABLE void next();
    // Asks the view for the page animation to `target`; nothing while one runs, outside the pages or on
    // the current page.
    Q_INVOKABLE void goToWelcomePage(int target, bool scrollToTop = false);
    Q_INVOKABLE void pageAnimationFinished();
    // A wheel signal with Qt's angle deltas (positive y: rolled away from the user); true when the pager
    // claimed it.
    Q_INVOKABLE bool handleWheel(bool pointerOverPager, bool pageScrolled, double angleX, double angleY);
    // The close button and "Get started".
    Q_INVOKABLE void finish();
    Q_INVOKABLE void chooseLanguage(const QString& tag);
    // Once the page is shown: preloadTextCatalogs.
    Q_INVOKABLE void preload();

    // Runs on-done once at a time. A failure is logged and shown as an error snack bar, and the buttons
    // are usable again.
    QCoro::Task<> finishWelcome();
    // Stores the language (the texts follow at once), then rebuilds the tray.
    QCoro::Task<> changeWelcomeLanguage(QString tag);
    // Loads every language's texts, so that the chooser names each language in its own.
    QCoro::Task<> preloadTextCatalogs();

signals:
    void currentPageChanged();
    void busyChanged();
    void animatingChanged();
    void languagesChanged();
    // The view animates the pager to `target` and, with `scrollToTop`, the page to its top, then calls
    // pageAnimationFinished.
    void pageAnimationRequested(int target, bool scrollToTop);

private:
    void setBusy(bool busy);

    Dependencies dependencies_;
    int currentPage_ = 0;
    int animationTarget_ = 0;
    bool busy_ = false;
    bool animating_ = false;
    double wheelTravel_ = 0;
    Lifetime lifetime_;
};
