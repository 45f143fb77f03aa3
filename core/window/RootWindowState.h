#pragma once

#include "core/async/Clock.h"
#include "core/async/Debouncer.h"
#include "core/window/WindowPosition.h"
#include "core/window/WindowSize.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class WindowFrame;

// Keeps the main window's geometry saved: 300 ms after the last move or resize, the last geometry the
// window had in its normal state goes to the store. While it is minimised, maximised or full screen
// nothing new is taken, so that the next start does not open a normal window the size of the screen.
class RootWindowState : public QObject {
    Q_OBJECT
public:
    // WindowGeometryStore::saveIfVisible, or a fake in tests.
    using SaveGeometry = std::function<QCoro::Task<>(WindowPosition position, WindowSize size)>;

    static constexpr std::chrono::milliseconds saveDelay{300};

    // The clock must outlive the state.
    RootWindowState(std::shared_ptr<WindowFrame> frame, Clock& clock, SaveGeometry saveIfVisible,
                    QObject* parent = nullptr);
    // Cancels a pending save and stops listening to the window.
    ~RootWindowState() override;

    // While no close is under way: (re)starts the 300 ms wait before the geometry is saved.
    void scheduleGeometrySave();
    bool hasPendingSave() const { return saveTimer_.isPending(); }

    // Reads what is still unknown from the window (in its normal state only) and saves it when its
    // corner is on a display.
    QCoro::Task<> persistGeometry();

    // A close request in progress (the close handling saves by itself then).
    void setClosing(bool closing);
    bool isClosing() const { return closing_; }
    // Cancels the pending save and saves now; for the close handling.
    QCoro::Task<> persistGeometryNow();

private:
    void onWindowChanged();

    std::shared_ptr<WindowFrame> frame_;
    SaveGeometry saveIfVisible_;
    bool closing_ = false;
    std::optional<WindowPosition> lastPosition_;
    std::optional<WindowSize> lastSize_;
    Debouncer saveTimer_;
};
