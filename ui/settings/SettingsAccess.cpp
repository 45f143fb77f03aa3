/*
 * Only keeps its dependencies; the shared pointer holds the notifier alive for the bindings.
 */
#include "ui/settings/SettingsAccess.h"

SettingsAccess::SettingsAccess(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}
