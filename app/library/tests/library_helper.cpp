// app/library test helper: one more process of the app holding a library
// store over a folder, running the steps of its arguments in order and
// reporting on standard output. Steps: "add:<id>", "remove:<id>",
// "rename:<id>:<name>", "move:<from>:<to>", "wait:<ms>",
// "await-file:<path>" (until the file exists), "list" (prints
// "games: <id>=<name>,..." in library order), "notices" (prints
// "notices: <n>", the store's change notices so far).
#include "app/library/library_maintenance.h"
#include "app/library/library_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest/QTest>

#include <cstdio>

using namespace zrv::app;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool await(const QFuture<void>& future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
        return false;
    try {
        QFuture<void>(future).waitForFinished();
    } catch (const std::exception& error) {
        say(QStringLiteral("failed: ") + QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

int g_notices = 0;

bool runStep(LibraryStore& store, const QString& step)
{
    const QStringList parts = step.split(QLatin1Char(':'));
    const QString& kind = parts.value(0);
    if (kind == QLatin1String("add")) {
        GameRecord game;
        game.id = parts.value(1);
        game.name = parts.value(1);
        store.mutableGames().append(game);
        return await(store.saveLibrary());
    }
    if (kind == QLatin1String("remove"))
        return await(removeGame(store, parts.value(1)));
    if (kind == QLatin1String("rename"))
        return await(store.renameGame(parts.value(1), parts.value(2)));
    if (kind == QLatin1String("move"))
        return await(moveGame(store, parts.value(1).toInt(), parts.value(2).toInt()));
    if (kind == QLatin1String("wait")) {
        QTest::qWait(parts.value(1).toInt());
        return true;
    }
    if (kind == QLatin1String("await-file"))
        return QTest::qWaitFor([&] { return QFileInfo::exists(parts.value(1)); }, 30000);
    if (kind == QLatin1String("list")) {
        QStringList games;
        for (const GameRecord& game : store.games())
            games.append(game.id + QLatin1Char('=') + game.name);
        say(QStringLiteral("games: ") + games.join(QLatin1Char(',')));
        return true;
    }
    if (kind == QLatin1String("notices")) {
        say(QStringLiteral("notices: %1").arg(g_notices));
        return true;
    }
    say(QStringLiteral("unknown step ") + step);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    LibraryStore store(args.value(0));
    if (!await(store.loadLibrary()))
        return 2;
    store.watchLibrary();
    QObject::connect(&store, &LibraryStore::gamesChanged, [] { ++g_notices; });
    say(QStringLiteral("ready"));
    for (const QString& step : args.mid(1)) {
        if (!runStep(store, step))
            return 1;
    }
    say(QStringLiteral("done"));
    return 0;
}
