// common/expected: a value-or-error result for fallible engine operations.
//
// A small stand-in for C++23 std::expected with the same member names
// (has_value, value, error, operator*, operator->), so call sites read the
// same and the type can be swapped for the standard one later. Results are
// [[nodiscard]]: a failure must be looked at. value() on an error and error()
// on a value are internal faults, never undefined behaviour.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "common/fault.h"

namespace zrv {

template <class E>
struct Unexpected {
    E error;
};

// Wraps an error for returning from a function whose result is Expected.
template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error)
{
    return Unexpected<std::decay_t<E>> { std::forward<E>(error) };
}

template <class T, class E>
class [[nodiscard]] Expected {
public:
    template <class U = T>
        requires std::is_constructible_v<T, U&&>
    Expected(U&& value) : m_data(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    template <class G>
    Expected(Unexpected<G> error) : m_data(std::in_place_index<1>, std::move(error.error))
    {
    }

    bool has_value() const { return m_data.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() &
    {
        if (!has_value()) [[unlikely]]
            internal_fault("value of a failed result");
        return std::get<0>(m_data);
    }
    const T& value() const&
    {
        if (!has_value()) [[unlikely]]
            internal_fault("value of a failed result");
        return std::get<0>(m_data);
    }
    T&& value() && { return std::move(value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() &
    {
        if (has_value()) [[unlikely]]
            internal_fault("error of a successful result");
        return std::get<1>(m_data);
    }
    const E& error() const&
    {
        if (has_value()) [[unlikely]]
            internal_fault("error of a successful result");
        return std::get<1>(m_data);
    }
    E&& error() && { return std::move(error()); }

private:
    std::variant<T, E> m_data;
};

// Success without a value, or an error.
template <class E>
class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    template <class G>
    Expected(Unexpected<G> error) : m_failed(true), m_error(std::move(error.error))
    {
    }

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }

    E& error() &
    {
        if (!m_failed) [[unlikely]]
            internal_fault("error of a successful result");
        return m_error;
    }
    const E& error() const&
    {
        if (!m_failed) [[unlikely]]
            internal_fault("error of a successful result");
        return m_error;
    }
    E&& error() && { return std::move(error()); }

private:
    bool m_failed = false;
    E m_error {};
};

} // namespace zrv
