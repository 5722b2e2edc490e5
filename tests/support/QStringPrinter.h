#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest print a QString in a failure message; one definition for every test file.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
