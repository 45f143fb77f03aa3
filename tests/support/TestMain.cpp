#include "core/async/DeferredDeletions.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// HOME and the XDG folders below a folder of their own.
void useHome(const QTemporaryDir& home) {
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
}

// Every test gets its own HOME and XDG folders, so that no test sees the settings, the library or the
// caches of a test before it in the same process. A test's objects queued for deletion go when it ends,
// so none outlives it into the next test or into the application's teardown.
class FreshStateForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        home_ = std::make_unique<QTemporaryDir>();
        useHome(*home_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        deleteDeferredObjects();
        home_.reset();
    }

    std::unique_ptr<QTemporaryDir> home_;
};

} // namespace

// The process has a HOME of its own too, for what is made before the first test and after the last.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    useHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("vorelt"));
    QApplication::setApplicationName(QStringLiteral("vistrela"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachTest);
    const int status = RUN_ALL_TESTS();
    deleteDeferredObjects();
    return status;
}
