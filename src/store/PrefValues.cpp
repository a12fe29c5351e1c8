/*
 * Converts preference values between QVariant and the texts the file stores. TextForm gives the
 * text that is stored for a value. The To functions read a stored value back and return the
 * fallback for anything that does not hold a value of that type. SameAsRead uses them to tell
 * whether storing a value would change what a reader then gets. ToInt32 is the base that the
 * integer and Boolean readers share.
 */
#include "store/PrefValues.h"

#include <cmath>
#include <limits>

namespace PrefValues {

namespace {

bool IsInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TextForm(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    // Every integer type goes through qlonglong, so a ushort 7 becomes "7".
    if (IsInteger(value))
        return QString::number(value.toLongLong());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        // Alpha is dropped: red 255, green 0, blue 16 gives "#FF0010".
        return QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue());
    }
    default: {
        QString text = value.toString();
        if (text.isNull())
            text = QStringLiteral(""); // an empty text, not NULL
        return text;
    }
    }
}

bool ToInt32(const QVariant& value, qint32& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Double) {
        // A REAL the file holds is a number only when it is whole and
        // within range: ±1e300, 9.3e18 or a fraction holds none (and is
        // never cast, which would be undefined out of range).
        const double d = value.toDouble();
        constexpr double kMin = std::numeric_limits<qint32>::min();
        constexpr double kMax = std::numeric_limits<qint32>::max();
        // The negated range test also rejects NaN, since every comparison with NaN is false. For
        // 2.5, trunc gives 2, which is not 2.5, so it is refused.
        if (!(d >= kMin && d <= kMax) || d != std::trunc(d))
            return false;
        out = static_cast<qint32>(d);
        return true;
    }
    bool ok = false;
    qlonglong n = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        n = value.toString().trimmed().toLongLong(&ok, 10);
    else
        n = value.toLongLong(&ok);
    // A value outside qint32, such as 3000000000, is refused instead of wrapping.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return false;
    out = static_cast<qint32>(n);
    return true;
}

qint32 ToInt32Or(const QVariant& value, qint32 fallback)
{
    qint32 n = fallback;
    return ToInt32(value, n) ? n : fallback;
}

qint32 ToInteger(const QVariant& value, qint32 fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return fallback;
    return ToInt32Or(value, fallback);
}

bool ToBoolean(const QVariant& value, bool fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // Words are matched without regard to case before numbers are tried: "TRUE" gives true, "2"
    // gives true, "0" gives false, and "abc" gives the fallback.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    qint32 n = 0;
    if (ToInt32(value, n))
        return n != 0;
    return fallback;
}

QColor ToColor(const QVariant& value, const QColor& fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        // Masking with 0xFFFFFF makes the color opaque.
        return color.isValid() ? QColor(color.rgb() & 0xFFFFFF) : fallback;
    }
    QString text = value.toString().trimmed();
    int base = 10;
    // "#" or "&h" means hex, anything else decimal: "#FF" and "&hff" give 255, and "255" gives 255
    // too.
    if (text.startsWith(QLatin1Char('#'))) {
        text.remove(0, 1);
        base = 16;
    } else if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        text.remove(0, 2);
        base = 16;
    }
    if (base == 16 && (text.isEmpty() || text.size() > 8))
        return fallback;
    bool ok = false;
    const qlonglong rgb = text.toLongLong(&ok, base);
    // A negative number or one above 0xFFFFFF gives the fallback.
    if (!ok || rgb < 0 || rgb > 0xFFFFFF)
        return fallback;
    return QColor(static_cast<QRgb>(rgb));
}

QString ToText(const QVariant& value)
{
    // An invalid or null value gives a null QString.
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

bool SameAsRead(const QVariant& value, const QVariant& stored)
{
    // A missing or null stored row never counts as the same, so the value gets written.
    if (!stored.isValid() || stored.isNull() || !value.isValid())
        return false;
    if (IsInteger(value)) {
        const qint32 read = ToInteger(stored, 0);
        // Reading with fallbacks 0 and 1 gives the same result only when the stored value holds an
        // integer: "5" gives 5 both times, while "abc" gives 0 and then 1, so it is no match.
        return read == ToInteger(stored, 1) && qlonglong(read) == value.toLongLong();
    }
    switch (value.typeId()) {
    case QMetaType::Bool: {
        // Read with two fallbacks: a text that holds no Boolean is no match.
        const bool read = ToBoolean(stored, false);
        return read == ToBoolean(stored, true) && read == value.toBool();
    }
    case QMetaType::QColor: {
        // Uses the same trick with black and white: the two reads agree only when the stored value
        // holds a color.
        const QColor read = ToColor(stored, QColor(Qt::black));
        return read == ToColor(stored, QColor(Qt::white))
               && read.rgb() == QColor(value.value<QColor>().rgb() & 0xFFFFFF).rgb();
    }
    default:
        // Any other type compares the stored text with the text that TextForm would write.
        return stored.toString() == TextForm(value);
    }
}

} // namespace PrefValues
