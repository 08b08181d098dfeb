// app/library download size.
#include "app/library/download_size.h"

#include <cmath>

namespace zrv::app {

namespace {

// Picks the unit by size, with the limits compared in bytes before any rounding.
constexpr qint64 KIB = 1024;
constexpr qint64 MIB = 1024 * 1024;

} // namespace

QString formatDownloadSize(qint64 bytes)
{
    // Rounding up can reach the next unit: 1048575 bytes give "1024 KB".
    if (bytes < MIB)
        return QString::number((bytes + KIB - 1) / KIB) + QStringLiteral(" KB");
    const double megabytes = double(bytes) / double(MIB);
    // One byte below 10 MiB still lands here and reads "10,0 MB".
    if (bytes < 10 * MIB)
        return QString::number(megabytes, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
    return QString::number(std::llround(megabytes)) + QStringLiteral(" MB");
}

} // namespace zrv::app
