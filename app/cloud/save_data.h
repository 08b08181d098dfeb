// app/cloud save data: a tab's game memories (record stores named after the
// MIDlet name of the games that use them) and their backups on the service,
// and the calls that read, delete and restore them. Qt thread only.
#pragma once

#include "app/core/date_time.h"
#include "app/core/json_file_store.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;

// One memory or one backup.
struct SaveSet {
    QString name;
    std::optional<QString> id; // backups only
    qint64 files = 0;
    qint64 bytes = 0;
    std::optional<DateTime> time; // modifiedAt / takenAt, local time
    bool current = false;
    QStringList games;
};

enum class SaveSetForm { memory, backup };
std::optional<SaveSet> parseSaveSet(const Json& value, SaveSetForm form);

struct SaveSuites {
    std::vector<SaveSet> suites;
    std::vector<SaveSet> backups;
};
SaveSuites parseSaveSuites(const Json& data);

// "<n> B" below 1024, whole KB rounded up below 1 MiB, else MB with one
// decimal written with a comma.
QString formatStorageSize(qint64 bytes);
// "HH:mm dd/MM/yyyy" in local time.
QString formatStampTime(const DateTime& time);

struct BackupRef {
    QString name;
    QString id;
};
// What a delete names; every key is always sent.
struct SaveDataChoice {
    bool all = false;
    QStringList suites;
    std::vector<BackupRef> backups;
};

// GET /v1/client/tabs/<id>/rms.
QFuture<SaveSuites> fetchTabSaveData(AccountService& account, const QString& tabId);
// POST /v1/client/tabs/<id>/rms/delete {all, suites, backups: [{name, id}]}.
QFuture<void> deleteTabSaveData(AccountService& account, const QString& tabId, const SaveDataChoice& choice);
// POST /v1/client/tabs/<id>/rms/restore {name, backupId}.
QFuture<void> restoreBackup(AccountService& account, const QString& tabId, const QString& backupId, const QString& name);

} // namespace zrv::app
