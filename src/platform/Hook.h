#pragma once

#include <functional>
#include <utility>

// A function filled in by a higher layer at start-up (or by a test), called
// by a lower one that may not know it. Calling a hook that is not set does
// nothing and returns a default value (null, false, 0).
template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)>
{
public:
    Hook& operator=(std::function<R(Args...)> function)
    {
        mFunction = std::move(function);
        return *this;
    }

    R operator()(Args... args) const
    {
        if (mFunction)
            return mFunction(std::forward<Args>(args)...);
        return R();
    }

    explicit operator bool() const { return bool(mFunction); }

private:
    std::function<R(Args...)> mFunction;
};
