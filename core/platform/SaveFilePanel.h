#pragma once

#include <QString>
#include <functional>
#include <optional>

// The desktop's save panel, as the host provides it: the user chooses where a file goes. It returns at
// once and never runs an event loop of its own; `done` gets the chosen absolute path later, none when
// the user cancelled. Choosing a file that exists asks the user first whether to replace it.
class SaveFilePanel {
public:
    using Done = std::function<void(std::optional<QString> path)>;

    virtual ~SaveFilePanel() = default;

    // Opens with `suggestedName` as the file's name.
    virtual void chooseSavePath(const QString& suggestedName, Done done) = 0;
};
