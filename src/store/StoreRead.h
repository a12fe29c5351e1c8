#pragma once

#include <QtGlobal>

#include <type_traits>
#include <utility>

// What one read of the preferences file gave: the value it found, or that
// the file could not be read now (another program holds it past the lock
// wait, its folder cannot be opened, a statement failed). Every read of
// PrefsDatabaseClass answers in this one shape.
//
// A read that could not be made is no value: a view shows nothing for it
// (never 0, "none" or a default taken for what the file holds) and fills in
// once the file can be read again (PrefsDatabaseClass::
// SetReadableAgainHandler); whoever acts on it keeps what it had. Where the
// thing read may be absent, its absence is a value of a read that was made:
// an invalid QVariant for a preference without a row, std::nullopt for a game
// without a saved game, zeros for statistics never counted.
//
// On purpose it does not convert to bool or to T: every caller says what an
// unread value means to it (IsRead, Value, ValueOr, Map).
template <typename T>
class StoreRead
{
public:
    // What the read found.
    StoreRead(T value) : mValue(std::move(value)), mRead(true) {}
    // A read that could not be made.
    static StoreRead Unread() { return StoreRead(); }

    bool IsRead() const { return mRead; }
    // What the read found. Only for a read that was made: an unread value
    // holds T's empty value, which is no answer. Of a temporary read it is a
    // copy, so that `for (x : store.Get...().Value())` outlives the read.
    const T& Value() const&
    {
        Q_ASSERT(mRead);
        return mValue;
    }
    T Value() &&
    {
        Q_ASSERT(mRead);
        return std::move(mValue);
    }
    // What the read found, or fallback when it could not be made.
    T ValueOr(T fallback) const& { return mRead ? mValue : std::move(fallback); }
    T ValueOr(T fallback) && { return mRead ? std::move(mValue) : std::move(fallback); }

    // What f makes of the value found; a read that could not be made stays
    // one (f does not run). A temporary read hands f its value to keep.
    template <typename F, typename R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    StoreRead<R> Map(F&& f) const&
    {
        if (!mRead)
            return StoreRead<R>::Unread();
        return StoreRead<R>(f(mValue));
    }
    template <typename F, typename R = std::decay_t<std::invoke_result_t<F&, T&&>>>
    StoreRead<R> Map(F&& f) &&
    {
        if (!mRead)
            return StoreRead<R>::Unread();
        return StoreRead<R>(f(std::move(mValue)));
    }

    // A read that was made and found value. A read that could not be made
    // equals nothing.
    friend bool operator==(const StoreRead& read, const T& value) { return read.mRead && read.mValue == value; }

private:
    StoreRead() = default;

    T mValue{};
    bool mRead = false;
};
