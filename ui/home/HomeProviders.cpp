/*
 * Defines the two providers of the home page's shared notifiers; both factories ignore the
 * container, since neither notifier depends on another provider.
 */
#include "ui/home/HomeProviders.h"

#include "core/state/ProviderContainer.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/tabs/HomeTabNotifier.h"

const Provider<HomeTabNotifier> homeTabProvider{
    "homeTabProvider", [](ProviderContainer&) { return std::make_shared<HomeTabNotifier>(); }};

const Provider<HomeStartedNotifier> homeStartedProvider{
    "homeStartedProvider", [](ProviderContainer&) { return std::make_shared<HomeStartedNotifier>(); }};
