// app/core tests: a launcher for the start-up tests. Like the `vantorelle`
// program it creates the application and the window and hands them to the
// UI library, but its window channel records every call on standard output
// ("call <method> <argument as JSON>") and answers as the Linux launcher
// does. It is built three times: with the real engine library, with none,
// and with a stand-in of another content hash.
//
// Reports, one line each: "args <pid> <arguments>", "window-shown",
// "engine-call <id> <reply kind>", and once the core is built
// "core <pid> window=<id|-> pending=<path|-> engine=<native|fallback>".
// Test actions, read once and removed from the environment so that the
// processes it starts do not repeat them: ZRV_TEST_OPEN_WINDOW="<id>|<title>"
// (openGameWindow, then "opened <0|1>"), ZRV_TEST_SHOW_MAIN (showMainWindow
// twice, then "show-main done") and ZRV_TEST_PLAY="<id>,<id>…" (the main
// window shows each game in turn, as the library does). Whenever the main
// window's play screen changes it reports "showing <id>". ZRV_TEST_KEEP_OPENS
// leaves out the library's file opener, so paths handed to the main process
// stay pending (or in their request files) for the test to read.
#include "app/app_entry.h"
#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/window_channel.h"
#include "app/play/engine_bridge.h"
#include "app/play/game_screen.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace zrv::app;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString jsonText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}

// Answers as the Linux launcher does (TestWindowChannel), with a window
// whose sizes are always granted.
class RecordingChannel : public testing::TestWindowChannel {
public:
    QFuture<QVariant> call(const QString& method, const QVariant& argument) override
    {
        say(QStringLiteral("call ") + method + QLatin1Char(' ') + jsonText(argument));
        if (method == QStringLiteral("setSize")) {
            const QVariantMap size = argument.toMap();
            return readyTask(QVariant(QVariantMap { { QStringLiteral("width"), size.value(QStringLiteral("width")) },
                { QStringLiteral("height"), size.value(QStringLiteral("height")) }, { QStringLiteral("maximized"), false } }));
        }
        if (method == QStringLiteral("filled"))
            return readyTask(QVariant(false));
        return TestWindowChannel::call(method, argument);
    }
};

class ShowReporter : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            say(QStringLiteral("window-shown"));
        return false;
    }
};

QString takeEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    qunsetenv(name);
    return value;
}

void runTestActions(AppCore& core, const QString& openWindow, const QString& showMain)
{
    if (!openWindow.isEmpty()) {
        const QStringList parts = openWindow.split(QLatin1Char('|'));
        openGameWindow(*core.coordinator, parts.value(0), parts.value(1)).then([](bool opened) {
            say(QStringLiteral("opened %1").arg(opened ? 1 : 0));
        });
    }
    if (!showMain.isEmpty()) {
        ProcessCoordinator* coordinator = core.coordinator.get();
        showMainWindow(*coordinator).then([coordinator] { return showMainWindow(*coordinator); }).unwrap().then([] {
            say(QStringLiteral("show-main done"));
        });
    }
}

// The play screen the main window shows, as its window state keeps it.
GameScreen* mainGameScreen()
{
    AppCore* core = appCore();
    return core ? qobject_cast<GameScreen*>(core->window->mainGameScreen()) : nullptr;
}

// Shows the games one after another, each once the one before is on screen.
void playInTurn(QMainWindow& window, QStringList ids)
{
    if (ids.isEmpty())
        return;
    auto* shell = window.findChild<shell::MainShell*>();
    GameScreen* current = mainGameScreen();
    const bool previousShown = !current || current->session();
    // The shell is shown until its first play screen covers it.
    const bool started = shell && (shell->isVisible() || current);
    if (!started || !previousShown || !shell::screenSlots().showGameScreen) {
        QTimer::singleShot(50, &window, [&window, ids] { playInTurn(window, ids); });
        return;
    }
    const QString id = ids.takeFirst();
    if (!current || current->gameId() != id)
        shell::screenSlots().showGameScreen(*shell, id);
    QTimer::singleShot(200, &window, [&window, ids] { playInTurn(window, ids); });
}

// "showing <id>" on each change of the main window's play screen.
void reportShownGame(QTimer& timer)
{
    auto shown = std::make_shared<QString>();
    QObject::connect(&timer, &QTimer::timeout, [shown] {
        GameScreen* current = mainGameScreen();
        const QString id = current && current->session() ? current->gameId() : QString();
        if (id != *shown && !id.isEmpty())
            say(QStringLiteral("showing ") + id);
        *shown = id;
    });
    timer.start(50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    say(QStringLiteral("args %1 %2").arg(::getpid()).arg(args.join(QLatin1Char(' '))));
    const QString openWindow = takeEnvironment("ZRV_TEST_OPEN_WINDOW");
    const QString showMain = takeEnvironment("ZRV_TEST_SHOW_MAIN");
    const QStringList play = takeEnvironment("ZRV_TEST_PLAY").split(QLatin1Char(','), Qt::SkipEmptyParts);

    RecordingChannel channel;
    installWindowChannel(&channel);
    setEngineCallObserver([](int32_t id, int kind) { say(QStringLiteral("engine-call %1 %2").arg(id).arg(kind)); });

    QMainWindow window;
    ShowReporter reporter;
    window.installEventFilter(&reporter);
    const bool keepOpens = !takeEnvironment("ZRV_TEST_KEEP_OPENS").isEmpty();
    zrv_app_attach(&window, &args);
    if (keepOpens)
        shell::screenSlots().addAndOpen = nullptr;

    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        AppCore* core = appCore();
        if (!core)
            return;
        poll.stop();
        std::optional<std::pair<QString, SeparateWindow>> pending = core->coordinator->takePendingOpen();
        if (pending)
            core->coordinator->setPendingOpen(pending->first, pending->second);
        say(QStringLiteral("core %1 window=%2 pending=%3 engine=%4")
                .arg(::getpid())
                .arg(core->coordinator->windowId().value_or(QStringLiteral("-")))
                .arg(pending ? pending->first : QStringLiteral("-"))
                .arg(core->engine->isNative() ? QStringLiteral("native") : QStringLiteral("fallback")));
        runTestActions(*core, openWindow, showMain);
        playInTurn(window, play);
    });
    poll.start();
    QTimer shownGames;
    reportShownGame(shownGames);
    return QApplication::exec();
}
