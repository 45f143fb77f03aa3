#include "i18n/CurrentTexts.h"
#include "i18n/TextCatalogLoading.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Screens read their texts on every build, so a lookup must stay cheap: a plain text refers to the static
// table, a parameterised one costs one allocation for its result.
namespace {

void plainTextThroughCurrentTexts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(currentTexts().devices().nearby());
}
BENCHMARK(plainTextThroughCurrentTexts);

void plainTextOfAKeptCatalog(benchmark::State& state) {
    const TextCatalog texts = buildTextCatalog(AppLocale::En);
    for (auto _ : state)
        benchmark::DoNotOptimize(texts.settings().resetWarning());
}
BENCHMARK(plainTextOfAKeptCatalog);

void parameterisedText(benchmark::State& state) {
    const TextCatalog texts = buildTextCatalog(AppLocale::En);
    const QString name = QStringLiteral("Living room TV");
    for (auto _ : state)
        benchmark::DoNotOptimize(texts.pairing().errorCode(name, 404));
}
BENCHMARK(parameterisedText);

void countedText(benchmark::State& state) {
    const TextCatalog texts = buildTextCatalog(AppLocale::En);
    qint64 count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(texts.slideshow().intervalSeconds(++count % 120));
}
BENCHMARK(countedText);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
