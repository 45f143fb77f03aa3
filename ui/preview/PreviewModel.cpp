/*
 * Ties each field of a preview row to its role and the name views read it by, with key identifying
 * the row.
 */
#include "ui/preview/PreviewModel.h"

PreviewModel::PreviewModel(QObject* parent)
    : KeyedListModel(&PreviewRow::key,
                     {
                         field<&PreviewRow::key>(KeyRole, "itemKey"),
                         field<&PreviewRow::displayName>(DisplayNameRole, "displayName"),
                         field<&PreviewRow::aspectRatio>(AspectRatioRole, "aspectRatio"),
                     },
                     parent) {}
