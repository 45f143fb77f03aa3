#pragma once

#include <memory>

// Lets a coroutine tell, after a co_await, whether the object that started it still exists: the object
// holds a Lifetime, the coroutine a Guard taken before it waits.
class Lifetime {
public:
    class Guard {
    public:
        bool alive() const { return !token_.expired(); }

    private:
        friend class Lifetime;
        explicit Guard(std::weak_ptr<const int> token)
            : token_(std::move(token)) {}
        std::weak_ptr<const int> token_;
    };

    Guard guard() const { return Guard(token_); }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};
