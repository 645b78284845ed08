#pragma once

#include <clocale>
#include <string>

// Sets the C library's LC_TIME for the life of a test and restores the one before.
class TimeLocale {
public:
    explicit TimeLocale(const char* name) : m_saved(std::setlocale(LC_TIME, nullptr)) {
        m_available = std::setlocale(LC_TIME, name) != nullptr;
    }
    ~TimeLocale() { std::setlocale(LC_TIME, m_saved.c_str()); }
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;

    bool available() const { return m_available; }

private:
    std::string m_saved;
    bool m_available = false;
};
