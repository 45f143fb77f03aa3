// The plain build's form of a fuzz target: it feeds every file of the folders (or the files) it is given
// to the same entry point the fuzzer calls, so that the seed corpus and the inputs of faults found
// earlier run with the other tests, under the sanitizers too.
#include "fuzz/support/FuzzApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace {

std::vector<QString> inputsOf(const QString& argument) {
    const QFileInfo info(argument);
    if (!info.isDir())
        return {argument};
    std::vector<QString> files;
    for (const QFileInfo& file : QDir(argument).entryInfoList(QDir::Files, QDir::Name))
        files.push_back(file.filePath());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int index = 1; index < argc; ++index) {
        const std::vector<QString> files = inputsOf(QString::fromLocal8Bit(argv[index]));
        if (files.empty()) {
            std::fprintf(stderr, "No inputs in %s\n", argv[index]);
            return 1;
        }
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "Cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
        }
        replayed += static_cast<int>(files.size());
    }
    std::printf("Replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
