// app/cloud cloud tab viewer: the full-window screen that shows one cloud
// tab's running game and lets the user play it. It opens the tab's screen
// socket in control mode, runs an RfbClient in continuous mode, presents
// the decoded screens through the FramePacer, sends keys, on-screen keypad
// keys and the pointer as RFB input, offers the tab's power actions, and
// can show the phone keypad below or beside the screen, growing the window
// to make room.
//
// Everything runs on the Qt thread; time (the stopwatch and every timer)
// comes from a ViewerClock so tests drive it.
#pragma once

#include "app/cloud/cloud_tab.h"
#include "app/cloud/frame_pacer.h"
#include "app/cloud/rfb_client.h"
#include "app/cloud/viewer_clock.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QBoxLayout;
class QScrollArea;

namespace zrv::app {

class AccountService;
class SettingsStore;
class VirtualKeypad;
namespace views {
class AppButton;
}

inline constexpr int VIEWER_SIDE_COLUMN_WIDTH = 324;
// How long a computer key's release waits for the press X11 pairs with it
// while the key repeats (same timestamp): only a release that no such press
// follows is sent.
inline constexpr int VIEWER_KEY_RELEASE_WAIT_MS = 40;
inline constexpr int VIEWER_HEADER_HEIGHT = 48;

// A computer key of the viewer's table: its keysym and whether its
// auto-repeat events are sent as repeats (else swallowed).
struct ViewerKey {
    std::uint32_t keysym;
    bool repeats;
};
std::optional<ViewerKey> viewerKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);
// The keysym of an on-screen keypad code; none for codes the game keeps to
// itself. The clear key arrives as -8 or as 127: both are BackSpace.
std::optional<std::uint32_t> keypadKeysym(int code);

// What the window grew by for the keypad, in logical pixels.
struct WindowGrowth {
    double height = 0;
    double width = 0;
};

// One sample of the stats line.
struct ViewerStatsSample {
    std::int64_t bytes = 0;
    const void* client = nullptr;
    std::int64_t decodeUs = 0;
    std::uint64_t updates = 0;
    std::uint64_t framesShown = 0;
    qint64 timeUs = 0;
};
// "30/31 · 245 KB/s · 2,4 ms" between two samples of one client; none when
// the client differs or no time has passed.
std::optional<QString> viewerStatsText(const ViewerStatsSample& previous, const ViewerStatsSample& now);

class CloudTabViewer : public QWidget {
    Q_OBJECT
public:
    // settings: the app settings (showStats, keypadDefault); none reads as
    // the defaults. The viewer starts connecting once shown.
    CloudTabViewer(AccountService& account, CloudTab tab, SettingsStore* settings, std::shared_ptr<ViewerClock> clock = {},
        QWidget* parent = nullptr);
    ~CloudTabViewer() override;

    // (Re)connects: the old client is disposed, the queue emptied.
    void connectScreen();
    void toggleKeypad();
    void fitKeypadWindow(QSizeF size);
    void restoreWindow(QSizeF size);
    void onKeypadKey(int code, bool pressed);
    // Keys from the screen area; true when handled. A held key is one press
    // and one release however the platform marks its repeats: a press of a
    // key already down is a repeat, and a release is held back until no
    // press with its timestamp follows.
    bool onKey(const QKeyEvent& event);
    // Lets go of every computer key held down (the screen lost the focus or
    // the app went to the background): waiting releases are sent now.
    void releaseHeldKeys();
    void typeChar(std::uint32_t code);
    // Every key, keypad key and pointer event first: input always meets the
    // newest screen.
    void noteInput();
    // The framebuffer point of a point on the drawn image (its own
    // coordinates, before scaling back).
    QPoint toFramebufferPoint(QPointF imagePoint) const;
    void pressPointer(QPoint framebufferPoint);
    void releasePointer();
    // The application's state; a minimised window counts as hidden.
    void onAppLifecycle(Qt::ApplicationState state);
    // Asks, then runs the power action.
    void runPowerAction(CloudTabAction action);
    void updateStats();
    void onTick();
    // An opening that failed: an AccountException's text, else the TLS or
    // the general text (logged once), each with "Kết Nối Lại".
    void showOpenFailure(const std::exception_ptr& failure);

    // State, for the screen and tests.
    RfbClient* client() const { return m_client.get(); }
    const std::optional<QString>& statusText() const { return m_status; }
    bool busy() const { return m_busy; }
    bool keypadShown() const { return m_keypadShown; }
    bool keypadAtSide() const { return m_keypadAtSide; }
    std::optional<WindowGrowth> windowGrowth() const { return m_growth; }
    const QImage& shownImage() const { return m_shown; }
    std::uint64_t framesShown() const { return m_framesShown; }
    const std::optional<QString>& statsText() const { return m_statsText; }
    const FramePacer& pacer() const { return m_pacer; }
    bool appPaused() const { return m_appPaused; }
    bool tickerRunning() const { return m_ticker != 0; }
    // The overlay's text: "Đang Mở Màn Hình Tab…", the close text, or none.
    std::optional<QString> overlayText() const;
    bool reconnectOffered() const { return m_status.has_value(); }
    QWidget* screenArea() const;
    VirtualKeypad* keypad() const { return m_keypad; }
    // The rectangle the frame is drawn in, in screen-area coordinates.
    QRectF imageRect() const;

signals:
    // The viewer wants to go (after turning the tab off).
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ScreenArea;
    class Overlay;

    void buildHeader(QBoxLayout* layout);
    void rebuild();
    void onClientChanged();
    void onNewFrame();
    void onImageDecoded(std::uint64_t clientSerial, QImage image, double arrival);
    void showFrame(QImage image);
    bool inputActive() const;
    void startTicker();
    void stopTicker();
    void setAppPaused(bool paused);
    void placeKeypad();
    double keypadPanelHeight() const;
    void cancelKeyRepeats();
    void finishKeyRelease(int keyId);
    void disposeClient();

    AccountService& m_account;
    CloudTab m_tab;
    SettingsStore* m_settings;
    std::shared_ptr<ViewerClock> m_clock;
    bool m_started = false;
    bool m_alive = true; // cleared at the start of the destructor

    std::unique_ptr<RfbClient> m_client;
    std::uint64_t m_clientSerial = 0; // tells a replaced client's images apart
    std::uint64_t m_connectAttempt = 0;
    std::optional<QString> m_status;
    struct Seen {
        RfbState state;
        int width, height;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> m_lastSeen;
    bool m_busy = false;
    bool m_keypadShown = false;
    bool m_keypadAtSide = false;
    std::optional<WindowGrowth> m_growth;
    std::optional<QPoint> m_heldPointer;
    std::map<std::uint32_t, int> m_keyRepeats; // keysym -> timer id
    // Computer keys down, by Qt key: a table key, or a typed character
    // (sent whole at the press), and the release waiting for its pair.
    struct HeldKey {
        std::optional<ViewerKey> key;
        std::optional<quint64> releaseAt;
        int releaseTimer = 0;
    };
    std::map<int, HeldKey> m_keysDown;
    // Typed characters' last releases: a press with the same timestamp is
    // the other half of a repeat that came after the wait.
    std::map<int, quint64> m_typedReleasedAt;
    bool m_appPaused = false;
    QImage m_shown;
    std::uint64_t m_framesShown = 0;
    std::optional<QString> m_statsText;
    std::optional<ViewerStatsSample> m_statsSample;
    qint64 m_statsEpochUs = -1;
    FramePacer m_pacer;
    std::uint64_t m_lastSeenUpdate = 0;
    int m_ticker = 0;
    int m_statsTimer = 0;
    int m_reconnectTimer = 0;

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    views::AppButton* m_powerButton = nullptr;
    views::AppButton* m_restartButton = nullptr;
    QWidget* m_keypadButtonSlot = nullptr;
    views::AppButton* m_keypadButton = nullptr;
    QBoxLayout* m_body = nullptr;
    ScreenArea* m_screen = nullptr;
    QWidget* m_bottomPanel = nullptr;
    QScrollArea* m_sidePanel = nullptr;
    VirtualKeypad* m_keypad = nullptr;
};

} // namespace zrv::app
