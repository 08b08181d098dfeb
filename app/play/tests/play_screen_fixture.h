// app/play tests: back ends and an engine the tests drive, and a fixture of
// fresh stores around one library game with a window holding its play
// screen, shared by the play screen's test files.
#pragma once

#include "app/core/appcore/app_core.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_scope.h"
#include "app/play/engine_handle.h"
#include "app/service/account_service.h"
#include "app/play/game_screen.h"
#include "app/play/session_backend.h"
#include "app/play/tests/fake_clock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zrv::app::testing {


// A back end whose frames, statistics and stops the test drives.
class FakeSession : public SessionBackend {
public:
    int frames(FrameBroadcast::Listener onFrame, FrameBroadcast::End onEnd) override
    {
        return broadcast.listen(std::move(onFrame), std::move(onEnd));
    }
    void cancelFrames(int listenerId) override { broadcast.cancel(listenerId); }
    void keyDown(int32_t code) override { keys.append({ true, code }); }
    void keyUp(int32_t code) override { keys.append({ false, code }); }
    void pointer(PointerPhase phase, int x, int y) override { touches.append({ phase, QPoint(x, y) }); }
    void resize(int width, int height) override { resizes.append(QSize(width, height)); }
    void setVisible(bool visible) override { visibility.append(visible); }
    void setPaused(bool) override {}
    BackendStats stats() override { return currentStats; }
    std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t) override { return std::nullopt; }
    std::optional<QByteArray> uiImage(int32_t) override { return std::nullopt; }
    void uiAction(int32_t, int32_t, int32_t, const std::optional<QString>&) override {}
    QFuture<void> stop() override
    {
        ++stops;
        broadcast.close();
        return readyTask();
    }

    // A frame of one colour, from a buffer the test may overwrite later.
    void sendFrame(int width, int height, QRgb colour)
    {
        auto pixels = std::shared_ptr<uint8_t>(new uint8_t[size_t(width) * height * 4], std::default_delete<uint8_t[]>());
        for (int i = 0; i < width * height; ++i) {
            pixels.get()[i * 4] = uint8_t(qRed(colour));
            pixels.get()[i * 4 + 1] = uint8_t(qGreen(colour));
            pixels.get()[i * 4 + 2] = uint8_t(qBlue(colour));
            pixels.get()[i * 4 + 3] = 255;
        }
        lastPixels = pixels;
        broadcast.add(RgbaFrame { width, height, pixels });
    }

    FrameBroadcast broadcast;
    BackendStats currentStats;
    std::shared_ptr<uint8_t> lastPixels;
    QList<QPair<PointerPhase, QPoint>> touches;
    QList<QPair<bool, int32_t>> keys; // (down, J2ME code)
    QList<QSize> resizes;
    QList<bool> visibility;
    int stops = 0;
};

// Counts the starts that reach it; each gets a new FakeSession.
class CountingEngine : public EngineHandle {
public:
    bool isNative() const override { return false; }
    QFuture<std::shared_ptr<SessionBackend>> startSession(const GameRecord&, std::optional<int> width,
        std::optional<int> height, const QString&) override
    {
        ++starts;
        startSizes.append(QSize(width.value_or(0), height.value_or(0)));
        if (failNext) {
            failNext = false;
            return failedTask<std::shared_ptr<SessionBackend>>(std::make_exception_ptr(std::runtime_error("engine refused")));
        }
        sessions.append(std::make_shared<FakeSession>());
        return readyTask<std::shared_ptr<SessionBackend>>(sessions.last());
    }

    QFuture<JarInfo> inspectJar(const std::optional<QString>&, const std::optional<QByteArray>&) override
    {
        return failedTask<JarInfo>(std::make_exception_ptr(std::runtime_error("not inspected here")));
    }

    int starts = 0;
    bool failNext = false;
    QList<QSize> startSizes;
    QList<std::shared_ptr<FakeSession>> sessions;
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
