/*
 * Keeps one photo's name and time fixed, while the details start as "…" and signal their later
 * replacement.
 */
#include "ui/preview/PhotoInfo.h"

PhotoInfo::PhotoInfo(QString name, QString time, QObject* parent)
    : QObject(parent)
    , name_(std::move(name))
    , details_(QString(QChar(0x2026)))
    , time_(std::move(time)) {}

void PhotoInfo::setDetails(QString details) {
    if (details == details_)
        return;
    details_ = std::move(details);
    emit detailsChanged();
}
