// app/play tests: the engine library counting its starts, a watch on a
// session's frames that reads back what the input echo game got, and a
// fixture of fresh stores around one library game (the input echo game)
// with a window holding its play screen, shared by the play screen's test
// files.
#pragma once

#include "app/core/appcore/app_core.h"
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_scope.h"
#include "app/play/engine_api.h"
#include "app/play/engine_backend.h"
#include "app/play/engine_handle.h"
#include "app/service/account_service.h"
#include "app/play/game_screen.h"
#include "app/play/session_backend.h"
#include "app/play/tests/fake_clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QtTest/QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zrv::app::testing {

// The engine library initialises once per process: the tests share one handle.
inline std::shared_ptr<EngineHandle> nativeEngine()
{
    static const std::shared_ptr<EngineHandle> s_engine = awaitValue(loadEngine());
    return s_engine;
}

// What the input echo game (midlets/InputEcho.java) drew, read back from a
// frame: one text per event, in the order the game got them: "d-1" and
// "u-1" a key pressed and released, "r53" repeated, "size428x240" a new
// size, "pd120,160", "pm239,160" and "pu239,160" a pointer pressed, dragged
// and released.
inline QStringList echoedEvents(const QImage& frame)
{
    QStringList events;
    std::optional<int> width;
    for (int i = 0; i < frame.width() * frame.height(); ++i) {
        const uint32_t colour = frame.pixel(i % frame.width(), i / frame.width()) & 0xFFFFFF;
        const int kind = int(colour >> 20);
        int value = int(colour & 0xFFFFF);
        if (kind == 0)
            break;
        if (value & 0x80000)
            value -= 0x100000; // key codes are signed
        const QString point = QStringLiteral("%1,%2").arg(value >> 10).arg(value & 0x3FF);
        switch (kind) {
        case 1: events.append(QStringLiteral("d%1").arg(value)); break;
        case 2: events.append(QStringLiteral("u%1").arg(value)); break;
        case 3: events.append(QStringLiteral("r%1").arg(value)); break;
        case 4: width = value; break;
        case 5: events.append(QStringLiteral("size%1x%2").arg(width.value_or(-1)).arg(value)); break;
        case 6: events.append(QStringLiteral("pd") + point); break;
        case 7: events.append(QStringLiteral("pm") + point); break;
        case 8: events.append(QStringLiteral("pu") + point); break;
        default: events.append(QStringLiteral("?%1").arg(colour, 6, 16)); break;
        }
    }
    return events;
}

// Watches one session's frames from its start: the newest frame, and
// whether the stream ended (the session was stopped); for an engine session
// also whether the engine holds the game for shown.
class FrameWatch {
public:
    explicit FrameWatch(std::shared_ptr<SessionBackend> session, std::shared_ptr<GameSession> engineSession = nullptr)
        : m_session(std::move(session))
        , m_engineSession(std::move(engineSession))
    {
        m_listener = m_session->frames([this](const RgbaFrame& frame) {
            const QImage view(frame.pixels.get(), frame.width, frame.height, frame.width * 4, QImage::Format_RGBA8888);
            m_frame = view.convertToFormat(QImage::Format_RGB32);
            m_lastPixels = frame.pixels;
        }, [this] { ++m_ends; });
    }
    ~FrameWatch() { m_session->cancelFrames(m_listener); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    const std::shared_ptr<SessionBackend>& session() const { return m_session; }
    const QImage& frame() const { return m_frame; }
    // The back end's own memory behind the newest frame.
    const std::shared_ptr<const uint8_t>& lastPixels() const { return m_lastPixels; }
    int stops() const { return m_ends; }
    QStringList events() const { return echoedEvents(m_frame); }
    // The events of some kinds only, by their first letters: {"d", "u"} the
    // presses and releases of keys.
    QStringList events(const QStringList& kinds) const
    {
        QStringList chosen;
        for (const QString& event : events()) {
            if (std::any_of(kinds.begin(), kinds.end(), [&](const QString& kind) { return event.startsWith(kind); }))
                chosen.append(event);
        }
        return chosen;
    }
    QStringList keys() const { return events({ QStringLiteral("d"), QStringLiteral("u") }); }
    QStringList pointers() const { return events({ QStringLiteral("p") }); }
    QStringList sizes() const { return events({ QStringLiteral("size") }); }
    // What the player last told the engine: the game shown (its frames
    // drawn) or hidden. Only while the session runs.
    bool engineShows() const { return m_engineSession && engine_api::stats(*m_engineSession).visible; }

    // Spins until the echo game has drawn its own screen: until then its
    // canvas is not shown and the keys sent to it are lost, as on a phone.
    bool waitForGame(int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] {
            return !m_frame.isNull() && (m_frame.pixel(m_frame.width() - 1, m_frame.height() - 1) & 0xFFFFFF) == ECHO_BACKGROUND;
        }, timeoutMs);
    }

    // Spins until what the game drew satisfies the condition, for at most
    // timeoutMs; false when it never did.
    bool waitFor(const std::function<bool(const FrameWatch&)>& condition, int timeoutMs = 5000) const
    {
        return QTest::qWaitFor([&] { return condition(*this); }, timeoutMs);
    }

private:
    static constexpr uint32_t ECHO_BACKGROUND = 0x081018; // InputEcho.Echo.BACKGROUND

    std::shared_ptr<SessionBackend> m_session;
    std::shared_ptr<GameSession> m_engineSession;
    int m_listener = -1;
    QImage m_frame;
    std::shared_ptr<const uint8_t> m_lastPixels;
    int m_ends = 0;
};

// The engine library behind a counter of the starts that reach it; each
// started session (an EngineBackend, as the native handle makes it) is
// watched from its first frame. The engine answers every start with a
// session (a game that cannot run fails in its statistics), so a refused
// start is the one thing this handle makes up: refuseNext fails the next
// start before it reaches the engine.
class CountingEngine : public EngineHandle {
public:
    // The library loads here, before any screen starts a game.
    CountingEngine() { EXPECT_TRUE(nativeEngine() && nativeEngine()->isNative()) << "the engine library did not load"; }

    bool isNative() const override { return true; }
    QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord& game, std::optional<int> width,
        std::optional<int> height, const QString& dataFolder) override
    {
        ++starts;
        startSizes.append(QSize(width.value_or(0), height.value_or(0)));
        if (std::exchange(refuseNext, false))
            return failedTask<std::shared_ptr<SessionBackend>>(std::make_exception_ptr(std::runtime_error("engine refused")));
        if (!nativeEngine() || !nativeEngine()->isNative())
            return failedTask<std::shared_ptr<SessionBackend>>(std::make_exception_ptr(std::runtime_error("no engine library")));
        return engine_api::startSession(game.jarPath.value_or(QString()), dataFolder, width.value_or(game.settings.width),
            height.value_or(game.settings.height), game.settings.fps)
            .then(QCoreApplication::instance(), [this](std::shared_ptr<GameSession> handle) {
                auto session = std::make_shared<EngineBackend>(handle);
                watches.append(std::make_shared<FrameWatch>(session, handle));
                return std::shared_ptr<SessionBackend>(session);
            });
    }

    QFuture<JarInfo> inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes) override
    {
        return nativeEngine()->inspectJar(path, bytes);
    }

    int starts = 0;
    bool refuseNext = false;
    QList<QSize> startSizes;
    QList<std::shared_ptr<FrameWatch>> watches; // one per session started, in order
};


// A core of fresh stores around one library game, an engine handle of the
// test's choice and a window holding the play screen.
class PlayScreenTest : public ::testing::Test {
protected:
    void build(std::shared_ptr<EngineHandle> engine, const QString& libraryFolder = QString())
    {
        installWindowChannel(&channel);
        if (libraryFolder.isEmpty())
            QDir().mkpath(data.path() + QStringLiteral("/library"));
        wireCore(core, createAccountService(data.path()), std::move(engine),
            std::make_unique<LibraryStore>(libraryFolder.isEmpty() ? data.path() + QStringLiteral("/library") : libraryFolder),
            std::make_unique<SettingsStore>(JsonFileStore(data.path() + QStringLiteral("/prefs.json"))),
            procsDir ? std::make_unique<ProcessCoordinator>(procsDir, std::nullopt) : nullptr);
        core.startupTask.settle(readyTask());
        // The keypad starts switched off on a fresh installation; these
        // tests play with it on.
        core.settings->setKeypadOn(true);
        GameRecord game;
        game.id = QStringLiteral("g1");
        game.name = QStringLiteral("Thử");
        game.jarPath = QStringLiteral(ZRV_INPUT_ECHO_JAR);
        core.library->mutableGames().append(game);
        views::AppScope::install(&window, &core);
        window.resize(600, 720);
        new QVBoxLayout(&window);
        window.show();
    }

    // The game's own screen size instead of the automatic one.
    void ownFixedSize(int width, int height, ScaleMode scale)
    {
        GameSettings& settings = core.library->mutableGames()[0].settings;
        settings.autoSize = false;
        settings.width = width;
        settings.height = height;
        settings.scale = scale;
    }

    void TearDown() override
    {
        delete screen;
        awaitDone(core.runningGames->stopAllGames());
        installWindowChannel(nullptr);
    }

    GameScreen* open(const QString& gameId = QStringLiteral("g1"), bool standalone = false)
    {
        screen = new GameScreen(gameId, standalone, &window, clock);
        window.layout()->addWidget(screen);
        screen->show();
        return screen;
    }

    void close()
    {
        delete screen;
        screen = nullptr;
    }

    QTemporaryDir data;
    std::optional<QString> procsDir; // a coordinator with a procs folder when set
    TestWindowChannel channel;
    AppCore core;
    QWidget window;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    GameScreen* screen = nullptr;
};

} // namespace zrv::app::testing
