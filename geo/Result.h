#pragma once

#include <utility>
#include <variant>

// A value or the reason there is none. The code below the window returns
// these instead of throwing; the window and the command line word the error.
template <typename T, typename E> class Result {
public:
    Result(T value)
        : m_content(std::in_place_index<0>, std::move(value))
    {
    }
    Result(E error)
        : m_content(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return m_content.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_content); }
    T &value() & { return std::get<0>(m_content); }
    T &&value() && { return std::get<0>(std::move(m_content)); }
    const T *operator->() const { return &value(); }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }
    const T &operator*() const { return value(); }

    const E &error() const { return std::get<1>(m_content); }

private:
    std::variant<T, E> m_content;
};
