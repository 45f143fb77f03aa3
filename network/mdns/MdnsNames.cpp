#include "network/mdns/MdnsNames.h"

namespace {

constexpr qsizetype maxLabelBytes = 63;

} // namespace

QString mdnsInstanceName(const QString& deviceName) {
    if (deviceName.trimmed().isEmpty())
        return QStringLiteral("Vistrela");
    QString name = deviceName;
    while (name.toUtf8().size() > maxLabelBytes) {
        // Drop a whole code point: a surrogate pair goes together.
        const qsizetype cut = name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1;
        name.chop(cut);
    }
    return name;
}
