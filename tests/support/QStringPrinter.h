#pragma once

// Test failures print a QString as its text in quotes rather than as bytes.
// GoogleTest finds this overload by argument-dependent lookup, so every test
// file that compares texts includes this one definition.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
