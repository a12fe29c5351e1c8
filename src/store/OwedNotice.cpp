/*
 * Turns a StoreReport into a compact JSON text and back again. Text puts the damage kind under
 * "found", where the file is kept, and two objects with one boolean per thing. Read accepts only
 * an object whose "found" names a kind in kFound, and fills the report in as healed and owed. Both
 * directions take their names from the same two tables, so a renamed entry stops texts written
 * earlier from reading.
 */
#include "store/OwedNotice.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace OwedNotice {

namespace {

using Kind = StoreReport::Kind;

// The things a report names, by the names the text gives them.
constexpr std::pair<const char*, bool StoreReport::Gone::*> kThings[] = {
    {"preferences", &StoreReport::Gone::preferences},     {"cardSizes", &StoreReport::Gone::cardSizes},
    {"statistics", &StoreReport::Gone::statistics},       {"savedGames", &StoreReport::Gone::savedGames},
    {"winnableDeals", &StoreReport::Gone::winnableDeals}, {"unsentDeals", &StoreReport::Gone::unsentDeals},
};

// What can be found: the damage kinds a heal tells of.
constexpr std::pair<const char*, Kind> kFound[] = {
    {"damaged", Kind::Damaged},
    {"notADatabase", Kind::NotADatabase},
    {"replaced", Kind::Replaced},
};

QJsonObject Things(const StoreReport::Gone& gone)
{
    QJsonObject things;
    for (const auto& [name, field] : kThings)
        things.insert(QLatin1String(name), gone.*field);
    return things;
}

StoreReport::Gone Things(const QJsonObject& things)
{
    StoreReport::Gone gone;
    // A name that is missing or not a boolean reads as false.
    for (const auto& [name, field] : kThings)
        gone.*field = things.value(QLatin1String(name)).toBool();
    return gone;
}

} // namespace

QString Text(const StoreReport& report)
{
    QJsonObject text;
    // "found" is written only when the damage is one of kFound's kinds; for any other kind the
    // text has no "found", and Read then rejects it.
    for (const auto& [name, kind] : kFound)
        if (kind == report.damage)
            text.insert(QStringLiteral("found"), QLatin1String(name));
    text.insert(QStringLiteral("keptAt"), report.keptAt);
    text.insert(QStringLiteral("unread"), Things(report.gone));
    text.insert(QStringLiteral("nothingRead"), Things(report.nothingRead));
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

bool Read(const QString& text, StoreReport& report)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Empty or malformed text gives a document that is not an object. Every check comes before the
    // first field is set, so a false return leaves the report as it was.
    if (!document.isObject())
        return false;
    const QJsonObject notice = document.object();
    const QString found = notice.value(QStringLiteral("found")).toString();
    const auto known = std::find_if(std::begin(kFound), std::end(kFound),
                                    [&found](const auto& kind) { return found == QLatin1String(kind.first); });
    if (known == std::end(kFound))
        return false;
    report.kind = known->second;
    // The kind and the damage are both the kind that was found.
    report.damage = known->second;
    report.outcome = StoreReport::Outcome::Healed;
    report.keptAt = notice.value(QStringLiteral("keptAt")).toString();
    report.gone = Things(notice.value(QStringLiteral("unread")).toObject());
    report.nothingRead = Things(notice.value(QStringLiteral("nothingRead")).toObject());
    // Marks the notice as still to be told.
    report.owed = true;
    return true;
}

} // namespace OwedNotice
