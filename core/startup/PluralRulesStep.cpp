#include "core/logging/Logger.h"
#include "core/startup/StartupStepFunctions.h"

QCoro::Task<> registerPluralRulesStep() {
    Logger(QStringLiteral("Init")).info(QStringLiteral("Plural rules not active"));
    co_return;
}
