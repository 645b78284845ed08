#pragma once

#include <QString>

#include <utility>

// The result of a file or socket operation: success, or a failure with the system's reason.
// Failures are returned, never thrown, so that the caller decides what the operator sees.
class Outcome {
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(QString reason) { return Outcome(std::move(reason)); }

    bool ok() const { return !m_failed; }
    const QString& reason() const { return m_reason; }

private:
    Outcome() = default;
    explicit Outcome(QString reason) : m_failed(true), m_reason(std::move(reason)) {}

    bool m_failed = false;
    QString m_reason;
};

// A value, or the failure that kept it from being made.
template <typename T>
class Result {
public:
    static Result of(T value) { return Result(std::move(value), Outcome::success()); }
    static Result failure(QString reason) {
        return Result(T{}, Outcome::failure(std::move(reason)));
    }

    bool ok() const { return m_outcome.ok(); }
    const T& value() const { return m_value; }
    const QString& reason() const { return m_outcome.reason(); }
    const Outcome& outcome() const { return m_outcome; }

private:
    Result(T value, Outcome outcome) : m_value(std::move(value)), m_outcome(std::move(outcome)) {}

    T m_value;
    Outcome m_outcome;
};
