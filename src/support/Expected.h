#pragma once

#include "support/Failure.h"

#include <QtGlobal>
#include <optional>
#include <utility>

// A value, or the Failure that kept it from being made: one return value
// instead of a bool beside an error text.
template <typename T>
class Expected {
public:
    Expected(T value) : m_value(std::move(value)) {}
    // `failure` must have failed: a Failure that says nothing is no reason.
    Expected(Failure failure) : m_failure(std::move(failure)) { Q_ASSERT(m_failure.failed()); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }

    // No failure when ok().
    const Failure& failure() const { return m_failure; }

private:
    std::optional<T> m_value;
    Failure m_failure;
};
