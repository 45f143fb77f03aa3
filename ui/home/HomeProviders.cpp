#include "ui/home/HomeProviders.h"

#include "ui/home/HomeTabNotifier.h"

const Provider<HomeTabNotifier> homeTabProvider{
    "homeTabProvider", [](ProviderContainer&) { return std::make_shared<HomeTabNotifier>(); }};
