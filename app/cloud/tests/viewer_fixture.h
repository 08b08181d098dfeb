// app/cloud tests: what the viewer tests share: a clock the test drives, a
// window with a root overlay and the test window channel, the settings
// store, the fake service with the tab's screen, and the grabs.
#pragma once

#include "app/cloud/cloud_tab_viewer.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/core/game_windows.h"
#include "app/core/settings_store.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"
#include "app/service/tests/account_fixture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>

#include <map>

namespace zrv::app::testing {

// Time moves only when the test says so; timers fire in due order.
class FakeViewerClock : public ViewerClock {
public:
    qint64 nowUs() const override { return m_nowUs; }
    int startTimer(int ms, bool repeating, std::function<void()> fn) override
    {
        const int id = m_nextId++;
        m_timers[id] = Timer { m_nowUs + qint64(ms) * 1000, qint64(ms) * 1000, repeating, std::move(fn) };
        return id;
    }
    void cancelTimer(int id) override { m_timers.erase(id); }

    // Moves time on by ms, firing every timer that falls due on the way;
    // posted Qt events run after each.
    void advance(double ms)
    {
        const qint64 end = m_nowUs + qint64(ms * 1000);
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.dueUs <= end && (next == m_timers.end() || it->second.dueUs < next->second.dueUs))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_nowUs = std::max(m_nowUs, next->second.dueUs);
            std::function<void()> fn = next->second.fn;
            if (next->second.repeating)
                next->second.dueUs += std::max<qint64>(next->second.everyUs, 1);
            else
                m_timers.erase(next);
            fn();
            QCoreApplication::processEvents();
        }
        m_nowUs = end;
        QCoreApplication::processEvents();
    }
    bool hasTimers() const { return !m_timers.empty(); }

private:
    struct Timer {
        qint64 dueUs;
        qint64 everyUs;
        bool repeating;
        std::function<void()> fn;
    };
    qint64 m_nowUs = 0;
    int m_nextId = 1;
    std::map<int, Timer> m_timers;
};

inline CloudTab viewerTab()
{
    CloudTab tab;
    tab.id = QStringLiteral("t1");
    tab.number = 7;
    tab.name = QStringLiteral("  Nick Chính  ");
    tab.enabled = true;
    tab.status = CloudTabStatus::running;
    tab.gameName = QStringLiteral(" Rồng Bay ");
    tab.screenWidth = 240;
    tab.screenHeight = 320;
    return tab;
}

class ViewerTest : public AccountServiceTest {
protected:
    void SetUp() override
    {
        AccountServiceTest::SetUp();
        installWindowChannel(&m_channel);
        m_account = signedInService(seconds(600));
        m_settings = std::make_unique<SettingsStore>(JsonFileStore(m_data.path() + QStringLiteral("/settings.json")));
    }
    void TearDown() override
    {
        closeViewer();
        installWindowChannel(nullptr);
        views::setCurrentTheme(views::AppTheme::light());
        AccountServiceTest::TearDown();
    }

    void scriptScreen(const Json& steps)
    {
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "steps", steps } } } });
    }

    // The viewer alone in a window of 600 x 560 (header, then the screen).
    CloudTabViewer& openViewer(CloudTab tab = viewerTab())
    {
        closeViewer();
        // A clock of its own: what it draws may not depend on how long an
        // earlier viewer took.
        m_clock = std::make_shared<FakeViewerClock>();
        m_window = new QMainWindow;
        new views::RootOverlay(m_window);
        m_viewer = new CloudTabViewer(*m_account, std::move(tab), m_settings.get(), m_clock);
        m_window->setCentralWidget(m_viewer);
        m_window->resize(600, 560);
        m_window->show();
        QCoreApplication::processEvents();
        return *m_viewer;
    }
    void closeViewer()
    {
        delete m_window;
        m_window = nullptr;
        m_viewer = nullptr;
    }

    // Until the first frame is on screen, the clock ticking meanwhile.
    void waitPlaying(CloudTabViewer& viewer)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            m_clock->advance(16);
            return !viewer.shownImage().isNull() && !viewer.overlayText();
        }, 10000)) << "no frame shown";
    }

    QList<QSizeF> setSizeCalls() const
    {
        QList<QSizeF> sizes;
        for (const auto& [method, argument] : m_channel.calls) {
            if (method == QLatin1String("setSize")) {
                const QVariantMap map = argument.toMap();
                sizes.append(QSizeF(map.value(QStringLiteral("width")).toDouble(), map.value(QStringLiteral("height")).toDouble()));
            }
        }
        return sizes;
    }

    void grab(CloudTabViewer& viewer, const char* name, bool dark)
    {
        // The pointer away from every button, and their hover fades done.
        QCursor::setPos(viewer.screenArea()->mapToGlobal(QPoint(2, 2)));
        for (QWidget* child : viewer.window()->findChildren<QWidget*>()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(child, &leave);
        }
        spin(250);
        compareWithGolden(viewer.window()->grab().toImage(), QStringLiteral("cloud"),
            QStringLiteral("viewer-%1-%2").arg(QLatin1String(name), dark ? QLatin1String("dark") : QLatin1String("light")));
    }

    std::shared_ptr<FakeViewerClock> m_clock = std::make_shared<FakeViewerClock>();
    TestWindowChannel m_channel;
    std::unique_ptr<AccountService> m_account;
    std::unique_ptr<SettingsStore> m_settings;
    QMainWindow* m_window = nullptr;
    CloudTabViewer* m_viewer = nullptr;
};

} // namespace zrv::app::testing
