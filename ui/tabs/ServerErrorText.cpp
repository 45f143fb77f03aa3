/*
 * Joins catalog words and the port into one notice; QString::number writes digits without
 * grouping, so 8080 stays 8080.
 */
#include "ui/tabs/ServerErrorText.h"

#include "i18n/TextCatalog.h"

QString serverErrorText(const TextCatalog& texts, int port) {
    return texts.server().error() + QStringLiteral(" · ") + serverPortText(texts, port);
}

QString serverPortText(const TextCatalog& texts, int port) {
    return texts.network().port() + QLatin1Char(' ') + QString::number(port);
}
