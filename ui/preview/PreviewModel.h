#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/preview/PreviewRow.h"

// The photos the preview pages through.
class PreviewModel : public KeyedListModel<PreviewRow> {
public:
    enum Role { KeyRole = Qt::UserRole + 1, DisplayNameRole, AspectRatioRole };

    explicit PreviewModel(QObject* parent = nullptr);
};
