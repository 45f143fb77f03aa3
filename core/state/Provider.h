#pragma once

#include <QString>
#include <functional>
#include <memory>

class ProviderContainer;

// One entry of the app-wide state container: a name and the factory that builds its value on first
// read. A provider is a global declared `extern` in a light header beside the type it provides, with its
// factory in a .cpp; core/settings/SettingsProvider.h declares
//   extern const Provider<SettingsNotifier> settingsProvider;
// and its .cpp defines
//   const Provider<SettingsNotifier> settingsProvider{"settingsProvider", [](ProviderContainer& c) {
//       return std::make_shared<SettingsNotifier>(c.read(persistenceProvider)); }};
template <class T> class Provider {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer&)>;

    Provider(const char* name, Factory factory)
        : name_(QString::fromLatin1(name))
        , factory_(std::move(factory)) {}

    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const QString& name() const { return name_; }
    std::shared_ptr<T> create(ProviderContainer& container) const { return factory_(container); }

private:
    QString name_;
    Factory factory_;
};

// A value that replaces a provider's factory in one container: provider.overrideWith(value).
struct ProviderOverride {
    const void* key;
    std::shared_ptr<void> value;
};

template <class T> ProviderOverride overrideProvider(const Provider<T>& provider, std::shared_ptr<T> value) {
    return ProviderOverride{&provider, std::static_pointer_cast<void>(std::move(value))};
}
