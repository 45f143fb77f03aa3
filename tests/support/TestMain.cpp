#include "core/async/DeferredDeletions.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A test's objects queued for deletion go when it ends, so none outlives it into the next test or
// into the application's teardown.
class DeferredDeletionsAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { deleteDeferredObjects(); }
};

} // namespace

// Every test process gets its own HOME and XDG folders, so no test sees another's settings or caches.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("vorelt"));
    QApplication::setApplicationName(QStringLiteral("vistrela"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletionsAfterEachTest);
    const int status = RUN_ALL_TESTS();
    deleteDeferredObjects();
    return status;
}
