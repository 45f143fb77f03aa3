#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QString>

// One page of the photo preview.
struct PreviewRow {
    // The item's key: the page's identity and its pictures' key.
    QString key;
    QString displayName;
    // Width over height of the photo's cached thumbnail; 1 until one is known.
    double aspectRatio = 1;

    bool operator==(const PreviewRow&) const = default;
};

// The photos the preview pages through.
class PreviewModel : public KeyedListModel<PreviewRow> {
public:
    enum Role { KeyRole = Qt::UserRole + 1, DisplayNameRole, AspectRatioRole };

    explicit PreviewModel(QObject* parent = nullptr)
        : KeyedListModel(&PreviewRow::key,
                         {
                             field<&PreviewRow::key>(KeyRole, "itemKey"),
                             field<&PreviewRow::displayName>(DisplayNameRole, "displayName"),
                             field<&PreviewRow::aspectRatio>(AspectRatioRole, "aspectRatio"),
                         },
                         parent) {}
};
