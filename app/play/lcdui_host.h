// app/play lcdui host: the overlay that lies over a game's frame view and
// shows the game's List, Form, TextBox and Alert screens as desktop
// controls. It polls the session's published screen description every
// 50 ms (an unchanged screen costs only the version check), keeps the
// screen's images by id, and sends the user's choices back as host-screen
// actions, polling once more 20 ms after the last of a burst so the game's
// answer shows soon. The game decides every change; the overlay only shows
// what was published last. Qt thread only.
#pragma once

#include "app/play/lcdui_content.h"
#include "app/play/session_backend.h"
#include "app/play/sound_player.h"

#include <QJsonObject>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

namespace zrv::app {

class LcduiHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int POLL_MS = 50;
    static constexpr int EARLY_POLL_MS = 20;

    // The timers are the product's unless a test passes its own clock.
    explicit LcduiHost(SessionBackend* backend, std::shared_ptr<OneShotTimers> timers = qtTimers(),
        QWidget* parent = nullptr);
    // The play screen's form: the overlay also keeps the session alive, since
    // a rebuild of the screen deletes it later than it drops the session and
    // a poll may run in between.
    LcduiHost(std::shared_ptr<SessionBackend> session, std::shared_ptr<OneShotTimers> timers,
        QWidget* parent = nullptr);
    ~LcduiHost() override;

    // Starts over with another back end (or the same one): version 0, no
    // screens, an empty image cache.
    void setBackend(SessionBackend* backend);
    // A display-only overlay (a running-games tile) takes no input at all.
    void setInteractive(bool interactive);

    void pollHostScreen();
    void sendUiAction(int32_t kind, int32_t a = 0, int32_t b = 0, const std::optional<QString>& text = {});
    // The PNG bytes of an `img` value; only an integer of 1 or more names
    // an image. Each id is fetched once, failures included.
    std::optional<QByteArray> lcduiImage(const QJsonValue& id);

    const std::optional<QJsonObject>& currentScreen() const { return m_current; }
    const std::optional<QJsonObject>& lastScreen() const { return m_last; }
    uint32_t knownVersion() const { return m_version; }
    // Whether one of the screen's text fields has the keyboard focus; keys
    // then stay out of the game.
    bool textFieldHasFocus() const;
    // The rows at the bottom that a Canvas's soft keys take, under the game's
    // frame; 0 for every other screen.
    int reservedBottom() const;

signals:
    void screenChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    void armPollTimer();
    void showScreen(std::optional<QJsonObject> screen);
    void rebuild();
    void clearLayers();
    void updateShape();
    std::optional<QByteArray> fetchUiImage(int32_t id);

    SessionBackend* m_backend;
    std::shared_ptr<SessionBackend> m_heldSession; // the play screen's form only
    std::shared_ptr<OneShotTimers> m_timers;
    bool m_interactive = true;
    uint32_t m_version = 0;
    std::optional<QJsonObject> m_current;
    std::optional<QJsonObject> m_last;
    std::map<int32_t, std::optional<QByteArray>> m_images;
    std::unique_ptr<OneShotTimer> m_pollTimer;
    std::unique_ptr<OneShotTimer> m_actionTimer;
    // The inert screen under an Alert, and the screen or Alert on top.
    QWidget* m_lower = nullptr;
    QWidget* m_upper = nullptr;
};

} // namespace zrv::app
