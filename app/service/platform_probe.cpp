// app/service platform probe.
#include "app/service/platform_probe.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace zrv::app {

namespace {

// The value of KEY=value in an os-release style file: double or single
// quotes removed, backslash escapes resolved.
QString shellValue(const QString& file, const QString& key)
{
    // The "=" is part of the prefix, so a longer key that merely begins with this one does not
    // match.
    const QString prefix = key + QLatin1Char('=');
    for (const QString& raw : file.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        QString unescaped;
        for (qsizetype i = 0; i < value.size(); ++i) {
            // A backslash gives way to the character after it, so a\"b becomes a"b; one at the
            // very end has no follower and stays.
            if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
                ++i;
            unescaped.append(value.at(i));
        }
        // The first matching line decides, even when its value is empty.
        return unescaped.trimmed();
    }
    return QString();
}

} // namespace

PlatformProbe::PlatformProbe(QString root)
    : m_root(std::move(root))
{
    // readTrimmed joins root and relative path without a separator, so the root has to end in "/";
    // an empty root becomes "/".
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

QString PlatformProbe::readTrimmed(const QString& relative) const
{
    QFile file(m_root + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // These files are a line or a few; a bound keeps a strange one harmless.
    return QString::fromUtf8(file.read(64 * 1024)).trimmed();
}

QString PlatformProbe::hardwareModel() const
{
    return readTrimmed(QStringLiteral("sys/class/dmi/id/product_name"));
}

QString PlatformProbe::osVersionText() const
{
    // The value is tested, not the file: an etc/os-release without PRETTY_NAME also passes the
    // search on to usr/lib.
    for (const char* name : { "etc/os-release", "usr/lib/os-release" }) {
        const QString pretty = shellValue(readTrimmed(QString::fromLatin1(name)), QStringLiteral("PRETTY_NAME"));
        if (!pretty.isEmpty())
            return pretty;
    }
    return QStringLiteral("Linux ") + QSysInfo::kernelVersion();
}

QString PlatformProbe::computerName() const
{
    return shellValue(readTrimmed(QStringLiteral("etc/machine-info")), QStringLiteral("PRETTY_HOSTNAME"));
}

QString PlatformProbe::hostName() const
{
    // An empty kernel entry leads to etc/hostname just as a missing one does.
    const QString kernel = readTrimmed(QStringLiteral("proc/sys/kernel/hostname"));
    return kernel.isEmpty() ? readTrimmed(QStringLiteral("etc/hostname")) : kernel;
}

std::optional<QString> PlatformProbe::hardwareUuid() const
{
    // The anchors make the whole text count: 32 hexadecimal digits pass, while a word such as
    // "uninitialized" gives none.
    static const QRegularExpression uuidShape(QStringLiteral("^[0-9A-Fa-f-]{16,}$"));
    const QString id = readTrimmed(QStringLiteral("etc/machine-id"));
    if (!uuidShape.match(id).hasMatch())
        return std::nullopt;
    return id.toLower();
}

} // namespace zrv::app
