#pragma once

#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <qcoro/qcorotask.h>

class PersistenceService;
class UiLanguage;
struct DesktopStartHooks;

// The program's own start-up steps, one per file, wired together by defaultStartupSteps().
QCoro::Task<std::shared_ptr<PersistenceService>>
initializeSettingsStoreStep(std::shared_ptr<UiLanguage> language);
QCoro::Task<> registerPluralRulesStep();
QCoro::Task<bool> desktopStartStep(DesktopStartHooks hooks, std::shared_ptr<PersistenceService> store,
                                   QStringList arguments);
void setImageCacheLimitStep(qint64 bytes);
