/*
 * Applies the locale in force to Qt's process-wide state: the default QLocale, the layout
 * direction and the translator for Qt's own labels. It does so once on construction and again on
 * either locale signal, skipping a locale it has already applied.
 */
#include "ui/root/ToolkitLanguage.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "i18n/ToolkitLocale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlEngine>

ToolkitLanguage::ToolkitLanguage(QObject* parent)
    : QObject(parent) {
    // When one language change raises both signals, the second call to apply() finds the locale
    // unchanged and returns.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &ToolkitLanguage::apply);
    connect(&localeSettings(), &LocaleSettings::currentLocaleChanged, this, &ToolkitLanguage::apply);
    apply();
}

ToolkitLanguage::~ToolkitLanguage() {
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

void ToolkitLanguage::setEngine(QQmlEngine* engine) {
    engine_ = engine;
}

Qt::LayoutDirection ToolkitLanguage::layoutDirectionOf(AppLocale locale) {
    return toolkitLocale(locale).textDirection();
}

void ToolkitLanguage::apply() {
    const AppLocale locale = currentLocale();
    if (applied_ == locale)
        return;
    applied_ = locale;
    const QLocale toolkit = toolkitLocale(locale);
    QLocale::setDefault(toolkit);
    QGuiApplication::setLayoutDirection(layoutDirectionOf(locale));
    // The assignment below destroys the old translator, so it leaves the application's list first.
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    translator_ = std::make_unique<QTranslator>();
    // English needs none; a language without Qt's translations keeps the English labels.
    if (translator_->load(toolkit, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator_.get());
    else
        translator_.reset();
    // Comes last, because retranslate() re-evaluates the bindings at once against whatever
    // translator is installed. The engine is still null during the constructor's own call.
    if (engine_)
        engine_->retranslate();
}
