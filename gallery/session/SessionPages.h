#pragma once

// What the sessions need of the user interface: when a session ends under the player, the navigator goes
// back to its first page, which closes the player.
class SessionPages {
public:
    virtual ~SessionPages() = default;

    virtual void returnToFirstPage() = 0;
};
