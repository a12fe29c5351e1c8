#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// How a preference's value is stored and read back: one text form for every
// value written, and the readers' conversions of what the file holds (which
// another program, or an older run, may have stored in another form).
namespace PrefValues {

// The text every value is stored as: Integer as decimal text, Boolean as
// "True"/"False", Color as "#RRGGBB", String as is (an empty text, never
// NULL). An invalid value gives a null text.
QString TextForm(const QVariant& value);

// A stored number as a 32-bit integer; false for anything else.
bool ToInt32(const QVariant& value, qint32& out);
qint32 ToInt32Or(const QVariant& value, qint32 fallback);

// The readers' conversions: each gives fallback when the value is absent or
// holds no valid value of its type.
qint32 ToInteger(const QVariant& value, qint32 fallback);
bool ToBoolean(const QVariant& value, bool fallback);
QColor ToColor(const QVariant& value, const QColor& fallback);
QString ToText(const QVariant& value); // absent: empty text

// Whether a preference written as value reads as the program reads the text
// the file holds: the same number, Boolean, colour or text, whatever its
// stored form ("#0e1c2a" and "#0E1C2A", "true" and "True"). A key with no
// row reads as nothing this can compare (its reader's default).
bool SameAsRead(const QVariant& value, const QVariant& stored);

} // namespace PrefValues
