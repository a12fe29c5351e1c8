#include "store/OwedNotice.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    for (const auto& [name, field] : kThings)
        gone.*field = things.value(QLatin1String(name)).toBool();
    return gone;
}

} // namespace

QString Text(const StoreReport& report)
{
    QJsonObject text;
    for (const auto& [name, kind] : kFound)
        if (kind == report.damage)
            text.insert(QStringLiteral("found"), QLatin1String(name));
    text.insert(QStringLiteral("keptAt"), report.keptAt);
    text.insert(QStringLiteral("atOpening"), report.atOpening);
    text.insert(QStringLiteral("unread"), Things(report.gone));
    text.insert(QStringLiteral("nothingRead"), Things(report.nothingRead));
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

std::optional<StoreReport> Report(const QString& text, const QString& file)
{
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject notice = document.object();
    const QString found = notice.value(QStringLiteral("found")).toString();
    std::optional<Kind> damage;
    for (const auto& [name, kind] : kFound)
        if (found == QLatin1String(name))
            damage = kind;
    if (!damage)
        return std::nullopt;
    StoreReport report;
    report.kind = *damage;
    report.damage = *damage;
    report.outcome = StoreReport::Outcome::Healed;
    report.file = file;
    report.keptAt = notice.value(QStringLiteral("keptAt")).toString();
    report.atOpening = notice.value(QStringLiteral("atOpening")).toBool();
    report.gone = Things(notice.value(QStringLiteral("unread")).toObject());
    report.nothingRead = Things(notice.value(QStringLiteral("nothingRead")).toObject());
    report.owed = true;
    return report;
}

} // namespace OwedNotice
