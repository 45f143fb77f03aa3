/*
 * Builds the availability checker from the container's other providers and empties its kept
 * results each time the application becomes active.
 */
#include "gallery/library/GalleryAvailabilityProvider.h"

#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryAvailability.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/media/GalleryMediaProviders.h"

#include <QGuiApplication>

const Provider<GalleryAvailability> galleryAvailabilityProvider{
    "galleryAvailabilityProvider", [](ProviderContainer& container) {
        auto availability = std::make_shared<GalleryAvailability>(GalleryAvailability::Dependencies{
            container.read(galleryItemAccessProvider), container.read(galleryLibraryProvider),
            container.read(appNavigatorProvider), container.read(clockProvider)});
        // Without a GUI application the cast gives null and no connection is made; the checker
        // works all the same.
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // The connection lasts as long as the application, so a shared pointer here would keep
            // the checker alive just as long. Once the checker is gone, the handler does nothing.
            const std::weak_ptr<GalleryAvailability> weak = availability;
            QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
                             [weak](Qt::ApplicationState state) {
                                 if (const auto alive = weak.lock(); alive && state == Qt::ApplicationActive)
                                     alive->applicationResumed();
                             });
        }
        return availability;
    }};
