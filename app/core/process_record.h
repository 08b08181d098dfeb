// app/core process record: one process's registration in the procs folder.
#pragma once

#include "app/core/json_file_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zrv::app {

// What a process publishes every heartbeat in "<pid>.json".
struct ProcessRecord {
    qint64 pid = 0;
    std::optional<qint64> hwnd;    // its window's handle (the launcher's pid), once known
    std::optional<QString> window; // game id of a game-window process; none for the main process
    QStringList games;             // games running there
    qint64 at = 0;                 // last heartbeat, ms since the epoch
    QStringList reserved;          // games claimed there and not yet running
    qint64 since = 0;              // that process's start, ms since the epoch

    bool isMain() const { return !window.has_value(); }

    // Keys in the order pid, hwnd, window, games, at, reserved, since.
    Json toJson() const;
    // Everything but `at`, so that a mere heartbeat is no change.
    QString signature() const;
};

// A registration read back: `pid` must be a number; `window`, when present
// and not null, a text; lists turn their elements into texts; `at` and
// `since` are 0 when missing; unknown keys are ignored. None when unreadable.
std::optional<ProcessRecord> parseProcessRecord(const Json& value);
// parseProcessRecord of a registration file; none on any error.
std::optional<ProcessRecord> readProcessRecord(const QString& path);

// Equal lengths and, pair by pair, equal signatures.
bool sameRegistrations(const QList<ProcessRecord>& a, const QList<ProcessRecord>& b);

} // namespace zrv::app
