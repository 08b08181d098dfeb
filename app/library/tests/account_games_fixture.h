// app/library tests: the account's games against the fake service, on a
// real library store in a temporary folder, signed in as the fake's "lan".
//
// The library's jar import (a new game from bytes, a copy's .jar replaced)
// is written here as a stand-in that stores the bytes as they came: these
// tests decide which bytes go where, not how a .jar is inspected.
#pragma once

#include "app/library/account_games_sync.h"
#include "app/library/import_texts.h"
#include "app/library/library_store.h"
#include "app/play/running_games.h"
#include "app/service/tests/account_fixture.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

namespace zrv::app::testing {

// The hex comes out in lower case, as toHex writes it. A test that needs the other case calls
// toUpper on the result.
inline QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

const QByteArray OLD_JAR = "PK old version";
const QByteArray NEW_JAR = "PK new version";
const QByteArray OTHER_JAR = "PK other game";

// A list entry as the service sends it.
inline Json listEntry(const QString& id, const QString& name, const QString& sha256, QStringList aliases = {})
{
    // The digest is what ties an entry to its bytes: the size is a fixed 14 whatever the jar, so a
    // test that cares about content has to choose sha256 with care.
    Json entry = Json::object();
    entry["id"] = id.toStdString();
    entry["name"] = name.toStdString();
    entry["file"] = Json { { "name", (id + QStringLiteral(".jar")).toStdString() }, { "size", 14 },
        { "sha256", sha256.toStdString() } };
    // Without aliases the key is left out altogether instead of being sent as an empty list.
    if (!aliases.isEmpty()) {
        entry["aliases"] = Json::array();
        for (const QString& alias : aliases)
            entry["aliases"].push_back(alias.toStdString());
    }
    return entry;
}

// Both functions keep a reference to the store, so the store has to outlive the writer and the
// sync that holds it.
inline GameJarWriter storingWriter(LibraryStore& store)
{
    GameJarWriter writer;
    // The record leaves here with no plan link and no digest, and with a name taken from the file
    // name. The tests expect the list's name, the link and the digest on the finished copy, so
    // those have to be added by the sync after this returns.
    writer.addJar = [&store](const QByteArray& bytes, const QString& fileName) {
        GameRecord record;
        record.id = LibraryStore::newGameFileId();
        record.name = stripJarExtension(fileName);
        record.fileName = fileName;
        // The file on disk is named by the new id, so two games that arrive with the same file
        // name do not write over each other.
        record.jarPath = store.gamesFolder() + QLatin1Char('/') + record.id + QStringLiteral(".jar");
        record.sizeBytes = bytes.size();
        QDir().mkpath(store.gamesFolder());
        writeAll(*record.jarPath, bytes);
        store.mutableGames().append(record);
        return store.saveLibrary().then([record] { return record; });
    };
    writer.overwriteJar = [&store](const QString& gameId, const QByteArray& bytes, const QString& fileName) {
        // A copy, so the later update cannot change it under us. The id must be in the library,
        // since the lookup is dereferenced unchecked.
        const GameRecord old = *store.findGame(gameId);
        writeAll(*old.jarPath, bytes);
        // Starting from the old record keeps the id, path, settings and plan link; the file name
        // and size are what change.
        GameRecord updated = old;
        updated.fileName = fileName;
        updated.sizeBytes = bytes.size();
        // The updater ignores the record it is given and returns the one prepared above, so the
        // store and the caller see the same values.
        return store.updateGame(gameId, [updated](const GameRecord&) { return updated; }).then([updated] {
            return updated;
        });
    };
    return writer;
}

class AccountGamesSyncTest : public AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        m_store = std::make_unique<LibraryStore>(m_data.path() + QStringLiteral("/library"));
        awaitDone(m_store->loadLibrary());
        m_account = signedInService(seconds(600));
        m_sync = std::make_unique<AccountGamesSync>(*m_account, *m_store, m_running, storingWriter(*m_store));
        // The clock reads m_now at each call, so a test moves time by assigning m_now.
        m_sync->setClock([this] { return m_now; });
    }

    // Entries and bytes are given apart so that a test can promise one digest and serve other
    // content. The bytes travel as base64 because they sit in a JSON text.
    void listGames(const Json& entries, const std::map<QString, QByteArray>& files)
    {
        Json fileTable = Json::object();
        for (const auto& [id, bytes] : files)
            fileTable[id.toStdString()] = bytes.toBase64().toStdString();
        m_fake.setScenarioKey(QStringLiteral("games"), entries);
        m_fake.setScenarioKey(QStringLiteral("gameFiles"), fileTable);
    }

    // A library copy of a service game, made from bytes.
    GameRecord addCopy(const QString& gameId, const QString& planGameId, const QByteArray& bytes)
    {
        // The digest is taken from the bytes written, so whether the copy is outdated depends on
        // the sha256 that the test puts in the list entry.
        GameRecord record;
        record.id = gameId;
        record.name = gameId;
        record.fileName = gameId + QStringLiteral(".jar");
        record.jarPath = m_store->gamesFolder() + QLatin1Char('/') + gameId + QStringLiteral(".jar");
        record.planGameId = planGameId;
        record.fileSha256 = sha256Of(bytes);
        QDir().mkpath(m_store->gamesFolder());
        writeAll(*record.jarPath, bytes);
        m_store->mutableGames().append(record);
        awaitDone(m_store->saveLibrary());
        return record;
    }

    // Looks the game up afresh at each call, so a value read after a pass shows what the pass
    // stored. An unknown id is not handled.
    GameRecord stored(const QString& gameId) const { return *m_store->findGame(gameId); }
    QByteArray jarOf(const QString& gameId) const { return readAll(*stored(gameId).jarPath); }

    int requestsStartingWith(const QString& prefix)
    {
        int count = 0;
        for (const QString& path : pathsOf(m_fake.requests()))
            count += path.startsWith(prefix) ? 1 : 0;
        return count;
    }
    int fileRequests() { return requestsStartingWith(QStringLiteral("GET /v1/app/games/")); }
    // The list path is also a prefix of the file paths, which go on with a slash. With one list
    // and two file requests the prefix matches 3, less 2 files, leaving 1.
    int listRequests() { return requestsStartingWith(QStringLiteral("GET /v1/app/games")) - fileRequests(); }

    // The order matters: members are destroyed from the last up, so the sync goes before the
    // account, running games and store it was built from.
    std::unique_ptr<LibraryStore> m_store;
    RunningGames m_running;
    std::unique_ptr<AccountService> m_account;
    std::unique_ptr<AccountGamesSync> m_sync;
};

} // namespace zrv::app::testing
