#pragma once

#include "core/locale/AppLocale.h"

#include <QObject>
#include <QTranslator>
#include <memory>
#include <optional>

class QQmlEngine;

// Keeps the toolkit in the interface language: its standard labels (Qt's own translations), number and
// date formats, and the reading direction, following every change of the locale in force.
class ToolkitLanguage : public QObject {
    Q_OBJECT
public:
    explicit ToolkitLanguage(QObject* parent = nullptr);
    ~ToolkitLanguage() override;

    // The engine whose bindings are re-evaluated after a change; none detaches it.
    void setEngine(QQmlEngine* engine);

    static Qt::LayoutDirection layoutDirectionOf(AppLocale locale);

private:
    void apply();

    QQmlEngine* engine_ = nullptr;
    std::optional<AppLocale> applied_;
    std::unique_ptr<QTranslator> translator_;
};
