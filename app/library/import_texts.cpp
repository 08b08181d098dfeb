// app/library import texts.
#include "app/library/import_texts.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"

#include <QDateTime>

#include <cerrno>
#include <cmath>

namespace zrv::app {

QString gameFileErrorText(const std::exception& error)
{
    // Logged first, because the returned text leaves out the error's details.
    logLine(QStringLiteral("Lỗi file game: ") + QString::fromUtf8(error.what()));
    const auto* fileError = dynamic_cast<const FileSystemError*>(&error);
    // Only a full disk gets its own text; other system errors and other exception types share the
    // general one.
    if (fileError && fileError->osError() == ENOSPC)
        return QStringLiteral("Máy Đã Hết Dung Lượng");
    return QStringLiteral("Không Đọc Hoặc Ghi Được File Game");
}

QString stripJarExtension(const QString& name)
{
    // One extension is removed at most: "a.jar.jar" gives "a.jar".
    if (name.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

QString formatGameSize(qint64 sizeBytes)
{
    if (sizeBytes <= 0)
        return QStringLiteral("—");
    // The limit is one byte below 1 MB (1048576). Whole KB are rounded, so 1536 bytes show as "2
    // KB", while 1572864 show as "1.5 MB".
    if (sizeBytes <= 1048575)
        return QString::number(std::llround(double(sizeBytes) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(sizeBytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString timeAgoText(const std::optional<DateTime>& played, const DateTime& now)
{
    using namespace std::chrono;
    if (!played)
        return QStringLiteral("Chưa Chơi");
    const Microseconds ago = now.instant - played->instant;
    // A played time later than now gives a negative span and also lands here.
    if (ago < minutes(1))
        return QStringLiteral("Vừa Xong");
    // duration_cast cuts down, so 119 minutes read as 1 hour in the next branch.
    if (ago < hours(1))
        return QString::number(duration_cast<minutes>(ago).count()) + QStringLiteral(" Phút Trước");
    if (ago < days(1))
        return QString::number(duration_cast<hours>(ago).count()) + QStringLiteral(" Giờ Trước");
    const auto wholeDays = duration_cast<days>(ago).count();
    // Days are spans of 24 hours, not calendar days: this covers 24 up to 48 hours ago.
    if (wholeDays == 1)
        return QStringLiteral("Hôm Qua");
    if (wholeDays < 30)
        return QString::number(wholeDays) + QStringLiteral(" Ngày Trước");
    // From 30 days on the local date is shown, without leading zeros, as in 5/3/2024.
    const QDate date = QDateTime::fromMSecsSinceEpoch(played->microsecondsSinceEpoch() / 1000).date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace zrv::app
