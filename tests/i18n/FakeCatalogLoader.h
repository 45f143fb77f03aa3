#pragma once

#include "FakeLocaleTable.h"
#include "core/async/Completion.h"
#include "i18n/LocaleSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A catalog loader over made-up tables that records its loads, can hold them until a gate opens, and can
// fail a locale a given number of times.
struct FakeCatalogs {
    std::map<AppLocale, const FakeLocaleTable*> tables;
    std::shared_ptr<Completion> gate;
    std::map<AppLocale, int> failuresLeft;
    std::vector<AppLocale> loads;

    TextCatalogLoader loader();
};

// The failure text of a task, or none when it succeeds; a failing task must not be waited for directly.
QCoro::Task<std::optional<std::string>> failureOf(QCoro::Task<> task);
