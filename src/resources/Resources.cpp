#include "resources/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// A first, uncached catalogue: reads each item from its file at every call.
namespace Resources {

QString ResourceFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")).absolutePath();
}

QImage Picture(const QString& name)
{
    return QImage(ResourceFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString Text(const QString& name)
{
    QFile file(ResourceFolder() + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace Resources
