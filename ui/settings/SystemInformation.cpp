/*
 * Gathers facts about the machine and its screens from sysinfo, sysconf, a sysfs file and Qt. Both
 * readers ask afresh at each call and cache nothing. A failing sysinfo call throws, while a
 * missing model just leaves out its entry and a missing GUI application gives an empty list of
 * screens.
 */
#include "ui/settings/SystemInformation.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

std::optional<QString> machineModel() {
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The sysfs text ends in a newline, which trimmed() takes off; a name of blanks alone then
    // counts as none.
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    return model.isEmpty() ? std::nullopt : std::optional<QString>(model);
}

} // namespace

SystemInfoEntries readSystemInfo() {
    struct sysinfo figures {};
    if (sysinfo(&figures) != 0)
        throw std::runtime_error(std::string("Could not read the system's figures: ") + std::strerror(errno));
    // sysconf returns -1 on failure, and the entry then says 1.
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // totalram counts units of mem_unit bytes: 4194304 units of 4096 bytes make 17179869184.
    // Widening both first keeps the product in 64 bits.
    const quint64 memory = quint64(figures.totalram) * quint64(figures.mem_unit);
    SystemInfoEntries entries{
        {QStringLiteral("hostName"), QSysInfo::machineHostName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("arch"), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("activeCPUs"), QString::number(processors > 0 ? processors : 1)},
        {QStringLiteral("memorySize"), QString::number(memory)},
    };
    if (const std::optional<QString> model = machineModel())
        entries.append({QStringLiteral("model"), *model});
    return entries;
}

QList<DisplayDescription> readDisplays() {
    QList<DisplayDescription> displays;
    // Without a QGuiApplication, as under a plain QCoreApplication, there are no screens to ask
    // for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return displays;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype index = 0; index < screens.size(); ++index) {
        const QScreen* screen = screens.at(index);
        const QRect visible = screen->availableGeometry();
        displays.append({
            .id = int(index),
            .name = screen->name(),
            .size = screen->size(),
            .visiblePosition = visible.topLeft(),
            .visibleSize = visible.size(),
            .scaleFactor = screen->devicePixelRatio(),
        });
    }
    return displays;
}
