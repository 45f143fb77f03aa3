/*
 * Exposes the filter entries to QML under named roles. The key gets no role: it goes to the base
 * as the row's identity, and delegates send back typeIndex instead.
 */
#include "ui/show/DeviceTypeFilterModel.h"

DeviceTypeFilterModel::DeviceTypeFilterModel(QObject* parent)
    : KeyedListModel(&DeviceTypeFilterRow::key,
                     {
                         field<&DeviceTypeFilterRow::typeIndex>(TypeIndexRole, "typeIndex"),
                         field<&DeviceTypeFilterRow::label>(LabelRole, "label"),
                         field<&DeviceTypeFilterRow::shown>(ShownRole, "shown"),
                         field<&DeviceTypeFilterRow::dividerBefore>(DividerBeforeRole, "dividerBefore"),
                     },
                     parent) {}
