// app/play input: turns the computer keyboard, the on-screen keypad's keys
// and the scroll wheel into J2ME key presses and releases for one session.
// It remembers what it holds down, so every release matches the code sent at
// its press and everything held can be let go at once. The play screen owns
// one and feeds it; sleep and activity are the screen's, reached by hooks.
#pragma once

#include "app/core/settings_store.h"
#include "app/play/session_backend.h"
#include "app/play/sound_player.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QKeyEvent;
class QWheelEvent;

namespace zrv::app {

// A computer key where it sits: its HID usage (page 7), or, for a key the
// platform reports no scan code for, a value off page 7 derived from its
// Qt::Key, so a held key still finds its release.
uint32_t physicalKeyOf(const QKeyEvent& event);

// A modifier key, or a key pressed with Control or Meta held: such presses
// go on to the app's shortcuts while the game sleeps.
bool isShortcutKey(const QKeyEvent& event);

// The J2ME scroll key for a scroll offset (positive down and right), or none
// for no offset: the larger axis wins, the vertical one on a tie.
std::optional<int32_t> scrollKeyCode(double dx, double dy);

// What the input needs of the play screen; every hook may be left empty.
struct PlayInputHooks {
    // Whether the game sleeps.
    std::function<bool()> isSleeping;
    // Input happened; answers whether that woke the game.
    std::function<bool()> noteActivity;
    // Puts the game to sleep at once, even with automatic sleep off.
    std::function<void()> enterSleep;
    // The key mapping of a physical key (the keyMap setting), if any.
    std::function<std::optional<KeyMapping>(uint32_t physicalKey)> keyMapping;
    // Whether the control with the app's focus takes text; the default looks
    // at the focus widget.
    std::function<bool()> focusTakesText;
};

// Qt thread only.
class PlayInput {
public:
    static constexpr int SCROLL_RELEASE_MS = 25;

    explicit PlayInput(PlayInputHooks hooks, std::shared_ptr<OneShotTimers> timers = qtTimers());
    ~PlayInput();
    PlayInput(const PlayInput&) = delete;
    PlayInput& operator=(const PlayInput&) = delete;

    // The session keys go to; none drops them. A new session does not
    // release what the old one holds: callers release first.
    void setSession(std::shared_ptr<SessionBackend> session);
    const std::shared_ptr<SessionBackend>& session() const { return m_session; }

    // A key press, repeat or release; answers whether it was handled (an
    // ignored event goes on to the app's other key handlers).
    bool handleKeyEvent(const QKeyEvent& event);
    // A press or release of an on-screen keypad key.
    void onKeypadKey(int32_t code, bool down);
    // A wheel or trackpad scroll over the game area.
    void onScrollSignal(const QWheelEvent& event);
    // The same with the offset (positive down and right) already taken.
    void onScrollOffset(double dx, double dy);
    // Releases every held computer key in press order and forgets the held
    // keypad keys (their buttons send their own releases).
    void releaseAllKeys();

    // Held computer keys (physical key, code sent) in press order.
    const std::vector<std::pair<uint32_t, int32_t>>& heldKeyboardKeys() const { return m_heldKeys; }
    const std::set<int32_t>& heldKeypadKeys() const { return m_heldKeypadKeys; }
    std::optional<int32_t> scrollKey() const { return m_scrollKey; }

private:
    bool sleeping() const;
    bool noteActivity();
    bool focusTakesText() const;
    std::optional<int32_t> codeForPress(const QKeyEvent& event, uint32_t physicalKey) const;
    std::optional<int32_t> takeHeldKey(uint32_t physicalKey);
    void holdKey(uint32_t physicalKey, int32_t code);
    void releaseScrollKey();
    void send(int32_t code, bool down);

    PlayInputHooks m_hooks;
    std::shared_ptr<OneShotTimers> m_timers;
    std::shared_ptr<SessionBackend> m_session;
    std::vector<std::pair<uint32_t, int32_t>> m_heldKeys;
    std::set<int32_t> m_heldKeypadKeys;
    std::optional<int32_t> m_scrollKey;
    std::unique_ptr<OneShotTimer> m_scrollTimer;
};

} // namespace zrv::app
