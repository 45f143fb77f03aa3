/*
 * Builds, changes and removes a lab by running one bash script with different subcommands; the
 * path of a temporary folder tells the script which lab is meant. run() reports the outcome as an
 * exit code, and runScript() turns any code but 0 into an exception. Removal uses run() directly
 * and ignores the code, so a failed teardown does not throw from the destructor.
 */
#include "network/lab/NetnsLab.h"

#include "network/lab/LabPeer.h"

#include <QProcess>
#include <stdexcept>

namespace {

QString run(const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), arguments);
    // Making a lab takes a few seconds (the daemons start); a stuck script must not hang the test.
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
        return QString::fromUtf8(process.readAll()) + QStringLiteral("\n(timed out)");
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

} // namespace

QString NetnsLab::script() {
    return QStringLiteral(VISTRELA_SOURCE_DIR "/scripts/test-netns");
}

void NetnsLab::runScript(const QStringList& arguments) {
    int exitCode = 0;
    const QString output = run(QStringList{script()} + arguments, &exitCode);
    if (exitCode != 0)
        throw std::runtime_error(
            ("test-netns " + arguments.join(QLatin1Char(' ')) + " failed: " + output).toStdString());
}

std::optional<QString> NetnsLab::unavailableReason() {
    int exitCode = 0;
    const QString output = run({script(), QStringLiteral("check")}, &exitCode);
    if (exitCode == 0)
        return std::nullopt;
    // What the check printed becomes the reason shown to the caller.
    return output.trimmed();
}

NetnsLab::NetnsLab(int hosts, bool withAvahi)
    : path_(dir_.path()) {
    QStringList arguments{QStringLiteral("up"), path_, QString::number(hosts)};
    if (withAvahi)
        arguments.append(QStringLiteral("--avahi"));
    try {
        runScript(arguments);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so whatever the
        // script had already set up is taken down here before the error goes on.
        int ignored = 0;
        run({script(), QStringLiteral("down"), path_}, &ignored);
        throw;
    }
}

NetnsLab::~NetnsLab() {
    int ignored = 0;
    // Runs while the temporary folder still exists, since dir_ is destroyed only after this body.
    run({script(), QStringLiteral("down"), path_}, &ignored);
}

std::unique_ptr<LabPeer> NetnsLab::startPeer(int host) const {
    return startProgram(host, QStringLiteral(VISTRELA_LAB_PEER), {});
}

std::unique_ptr<LabPeer> NetnsLab::startProgram(int host, const QString& program,
                                                const QStringList& arguments) const {
    // For host 2 the words after bash are the script, exec, the lab path, 2, the program and then
    // its arguments.
    return std::make_unique<LabPeer>(
        QStringList{script(), QStringLiteral("exec"), path_, QString::number(host), program} + arguments,
        homeOf(host));
}

QString NetnsLab::homeOf(int host) const {
    // arg() works on the literal alone, so a percent sign in path_ is left as it is.
    return path_ + QStringLiteral("/host%1/home").arg(host);
}

// Like the other changes to a running lab, this throws std::runtime_error when the script fails.
void NetnsLab::stopAvahi(int host) const {
    runScript({QStringLiteral("stop-avahi"), path_, QString::number(host)});
}

void NetnsLab::startAvahi(int host) const {
    runScript({QStringLiteral("start-avahi"), path_, QString::number(host)});
}

void NetnsLab::unplug(int host) const {
    runScript({QStringLiteral("unplug"), path_, QString::number(host)});
}

void NetnsLab::plug(int host) const {
    runScript({QStringLiteral("plug"), path_, QString::number(host)});
}
