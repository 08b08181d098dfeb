// app/library import texts: what the import and the overwrite offer show of
// files and games (file errors, names without ".jar", sizes, times ago).
#pragma once

#include "app/core/date_time.h"

#include <QString>

#include <exception>
#include <optional>

namespace zrv::app {

// Logs the error; "Máy Đã Hết Dung Lượng" for a full disk, else the plain
// file error text.
QString gameFileErrorText(const std::exception& error);

// The name without a final ".jar" in any letter case.
QString stripJarExtension(const QString& name);

// "—" for no size, whole KB (rounded half up) up to 1048575 bytes, else MB
// with one decimal: the game card and the overwrite offer show sizes alike.
QString formatGameSize(qint64 sizeBytes);

// How long ago a game was played, measured at now.
QString timeAgoText(const std::optional<DateTime>& played, const DateTime& now);

} // namespace zrv::app
