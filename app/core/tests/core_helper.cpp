// app/core test helper: a second process of the app for the tests, driven by
// its arguments; it reports on standard output, one line per fact.
#include "app/core/data_folder.h"
#include "app/core/file_ops.h"
#include "app/core/json_file_store.h"
#include "app/core/process_coordinator.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/timing_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>
#include <functional>
#include <map>

using namespace zrv::app;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

template<typename T>
bool await(const QFuture<T>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 60000);
}

// Saves and reads back one file until the time is up, counting reads that
// did not give this writer's or the other writer's whole value.
int writeLoop(const QStringList& args)
{
    const JsonFileStore store(args.value(0));
    const int durationMs = args.value(1).toInt();
    const std::string tag = args.value(2).toStdString();
    const std::string pad(4000, tag.empty() ? 'x' : tag[0]);
    int failures = 0;
    int writes = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < durationMs) {
        Json value = { { "writer", tag }, { "n", writes }, { "pad", pad } };
        QFuture<void> saved = store.saveJson(value);
        if (!await(saved))
            return 2;
        ++writes;
        QFuture<std::optional<Json>> loaded = store.loadJson(ReadMode::strict);
        if (!await(loaded))
            return 2;
        try {
            std::optional<Json> read = QFuture<std::optional<Json>>(loaded).result();
            if (!read || !read->is_object() || !read->contains("writer") || (*read)["pad"].get<std::string>().size() != 4000)
                ++failures;
        } catch (const std::exception& error) {
            say(QStringLiteral("error ") + QString::fromUtf8(error.what()));
            ++failures;
        }
    }
    say(QStringLiteral("failures=%1 writes=%2").arg(failures).arg(writes));
    return 0;
}

// count whole-file replacements of the file (temporary file and rename, as
// every save is made), back to back.
int burst(const QStringList& args)
{
    const QString path = args.value(0);
    const int count = args.value(1).toInt();
    for (int i = 0; i < count; ++i) {
        const QString temporary = takeTemporaryName(path);
        writeFileBytes(temporary, encodeJsonText(Json { { "n", i } }));
        renameFile(temporary, path);
    }
    say(QStringLiteral("done"));
    return 0;
}

int resolve(const QStringList&)
{
    say(resolveDataFolder());
    return 0;
}

// An object whose updates take a known time, standing for a slow window.
class SlowWindow : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            QThread::msleep(70);
            return true;
        }
        return QObject::event(event);
    }
};

int timing(const QStringList&)
{
    timingMark(QStringLiteral("main"));
    SlowWindow window;
    FrameTimingLogger::start(&window);
    QTimer::singleShot(100, [] { QThread::msleep(150); });
    QTimer::singleShot(400, [&window] { QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest)); });
    QTest::qWait(700);
    timingMark(QStringLiteral("runApp"));
    return 0;
}

// Saves one value given as JSON text.
int writeJson(const QStringList& args)
{
    const JsonFileStore store(args.value(0));
    return await(store.saveJson(Json::parse(args.value(1).toStdString()))) ? 0 : 2;
}

testing::TestWindowChannel g_channel;

// A coordinator that runs until it is killed. Role "main" or "window:<id>";
// games: comma-separated ids it reports as running; listenAfterMs: when the
// shell's handlers are installed (-1: never). Reports "peers <pids>" on
// every change, and each request it executes.
int coordinator(const QStringList& args)
{
    const QString procs = args.value(0);
    const QString role = args.value(1);
    const QStringList games = args.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int listenAfterMs = args.value(3, QStringLiteral("0")).toInt();
    std::optional<QString> window;
    if (role.startsWith(QStringLiteral("window:")))
        window = role.mid(7);
    installWindowChannel(&g_channel);
    g_channel.onCall = [](const QString& method, const QVariant&) {
        if (method == QStringLiteral("focusSelf"))
            say(QStringLiteral("call focusSelf"));
    };
    ProcessCoordinator coordinator(procs, window);
    coordinator.setGamesProvider([games] { return games; });
    QObject::connect(&coordinator, &ProcessCoordinator::peersChanged, [&coordinator] {
        QStringList pids;
        for (const ProcessRecord& peer : coordinator.peers())
            pids.append(QString::number(peer.pid));
        say(QStringLiteral("peers ") + pids.join(QLatin1Char(',')));
    });
    auto listen = [&coordinator] {
        coordinator.setOnShow([](const QString& id) { say(QStringLiteral("show ") + id); });
        coordinator.setOnLogin([] { say(QStringLiteral("login")); });
        coordinator.setOnOpen([](const QString& path, SeparateWindow separate) {
            say(QStringLiteral("open %1 %2").arg(separate == SeparateWindow::yes ? 1 : 0).arg(path));
            return readyTask();
        });
        say(QStringLiteral("listening"));
    };
    coordinator.startCoordinator();
    say(QStringLiteral("started"));
    if (listenAfterMs == 0)
        listen();
    else if (listenAfterMs > 0)
        QTimer::singleShot(listenAfterMs, listen);
    return QCoreApplication::exec();
}

// Holds main.lock (or reports that it cannot) until killed; with "child" it
// first starts a long-lived program that must not inherit the lock.
int mainLock(const QStringList& args)
{
    std::shared_ptr<FileLock> lock = acquireMainLock(args.value(0));
    if (lock && args.value(1) == QStringLiteral("child")) {
        QProcess child;
        child.setProgram(QStringLiteral("sleep"));
        child.setArguments({ QStringLiteral("5") });
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.startDetached();
    }
    say(lock ? QStringLiteral("locked") : QStringLiteral("none"));
    return QCoreApplication::exec();
}

int openLock(const QStringList& args)
{
    ProcessCoordinator coordinator(args.value(0), QStringLiteral("game"));
    QElapsedTimer clock;
    clock.start();
    QFuture<std::shared_ptr<FileLock>> lock = coordinator.acquireOpenLock();
    await(lock);
    const bool held = QFuture<std::shared_ptr<FileLock>>(lock).result() != nullptr;
    say(QStringLiteral("%1 %2").arg(held ? QStringLiteral("locked") : QStringLiteral("none")).arg(clock.elapsed()));
    return QCoreApplication::exec();
}

// Writes count open requests "/<tag>/<i>.jar" as fast as it can.
int requests(const QStringList& args)
{
    const int count = args.value(1).toInt();
    for (int i = 0; i < count; ++i)
        writeRequestFile(args.value(0), QStringLiteral("open"), QStringLiteral("/%1/%2.jar").arg(args.value(2)).arg(i));
    say(QStringLiteral("written"));
    return 0;
}

// A process that would be main: reports its role; a main one then runs as
// the listening main coordinator.
int takeMain(const QStringList& args)
{
    const QString procs = args.value(0);
    std::optional<QString> path;
    if (!args.value(1).isEmpty())
        path = args.value(1);
    installWindowChannel(&g_channel);
    QFuture<MainRole> role = takeMainRole(procs, path);
    await(role);
    if (QFuture<MainRole>(role).result() == MainRole::handedOff) {
        say(QStringLiteral("handed-off"));
        return 0;
    }
    say(QStringLiteral("main"));
    return coordinator({ procs, QStringLiteral("main"), QString(), QStringLiteral("0") });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    args = args.mid(1);
    const std::map<QString, std::function<int(const QStringList&)>> commands = {
        { QStringLiteral("writeloop"), writeLoop },
        { QStringLiteral("burst"), burst },
        { QStringLiteral("resolve"), resolve },
        { QStringLiteral("timing"), timing },
        { QStringLiteral("writejson"), writeJson },
        { QStringLiteral("coordinator"), coordinator },
        { QStringLiteral("mainlock"), mainLock },
        { QStringLiteral("openlock"), openLock },
        { QStringLiteral("requests"), requests },
        { QStringLiteral("takemain"), takeMain },
    };
    auto it = commands.find(command);
    if (it == commands.end()) {
        std::fprintf(stderr, "core_helper: unknown command\n");
        return 64;
    }
    return it->second(args);
}
