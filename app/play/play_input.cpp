// app/play input: see play_input.h.
#include "app/play/play_input.h"

#include "app/core/keypad_model.h"
#include "app/play/physical_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zrv::app {
namespace {

// Off page 7, so no stored key mapping (keyed by HID usage) matches it.
constexpr uint32_t UNMAPPED_KEY_FLAG = 0x80000000u;

constexpr int32_t SCROLL_DOWN = 254;
constexpr int32_t SCROLL_UP = 255;
constexpr int32_t SCROLL_RIGHT = 252;
constexpr int32_t SCROLL_LEFT = 253;

// Tests only the key itself, not which modifiers are held; isShortcutKey adds that check for
// ordinary keys.
bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Decides by widget type: a combo box counts only when editable and a text edit only when not
// read-only, while line edits and spin boxes count in either state. With no focus widget the
// answer is false, so keys go to the game.
bool isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

uint32_t physicalKeyOf(const QKeyEvent& event)
{
    if (auto usage = hidUsageOfScanCode(event.nativeScanCode()))
        return *usage;
    // The top bit marks the value as no HID usage, and the remaining bits keep the Qt key.
    // Qt::Key_Up (0x01000013) without a known scan code becomes 0x81000013, the same at press and
    // release.
    return UNMAPPED_KEY_FLAG | (uint32_t(event.key()) & ~UNMAPPED_KEY_FLAG);
}

bool isShortcutKey(const QKeyEvent& event)
{
    // On Linux the Command of the other desktop is Control; Meta counts too.
    return isModifierKey(event.key()) || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

std::optional<int32_t> scrollKeyCode(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return std::nullopt;
    // Both being zero was ruled out above, so dy is nonzero here. An offset of dx 3, dy -3 is a
    // tie, goes to the vertical axis and gives SCROLL_UP.
    if (std::abs(dy) >= std::abs(dx))
        return dy > 0 ? SCROLL_DOWN : SCROLL_UP;
    return dx > 0 ? SCROLL_RIGHT : SCROLL_LEFT;
}

PlayInput::PlayInput(PlayInputHooks hooks, std::shared_ptr<OneShotTimers> timers)
    : m_hooks(std::move(hooks))
    , m_timers(std::move(timers))
{
}

PlayInput::~PlayInput() = default;

// Held codes stay recorded across the change, so a release arriving afterwards is sent to the new
// session.
void PlayInput::setSession(std::shared_ptr<SessionBackend> session)
{
    m_session = std::move(session);
}

// Without the hook the game counts as awake.
bool PlayInput::sleeping() const
{
    return m_hooks.isSleeping && m_hooks.isSleeping();
}

bool PlayInput::noteActivity()
{
    return m_hooks.noteActivity && m_hooks.noteActivity();
}

bool PlayInput::focusTakesText() const
{
    if (m_hooks.focusTakesText)
        return m_hooks.focusTakesText();
    return isTextEntry(QApplication::focusWidget());
}

bool PlayInput::handleKeyEvent(const QKeyEvent& event)
{
    if (!m_session)
        return false;
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease)
        return false;
    // X11 reports a held key as release-press pairs, both marked repeated.
    const bool repeat = event.isAutoRepeat();
    const uint32_t physicalKey = physicalKeyOf(event);

    if (event.key() == Qt::Key_Backslash && !repeat) {
        if (press) {
            if (sleeping())
                noteActivity();
            else if (m_hooks.enterSleep)
                m_hooks.enterSleep();
        }
        return true;
    }
    // A repeat sends nothing to the session. It is reported as handled only while its key is held
    // here, so repeats of a key the game did not take go on to other handlers.
    if (repeat) {
        return std::any_of(m_heldKeys.begin(), m_heldKeys.end(),
            [&](const auto& held) { return held.first == physicalKey; });
    }
    if (press) {
        // Must come before noteActivity, which could wake the game: a shortcut pressed during
        // sleep leaves it asleep.
        if (sleeping() && isShortcutKey(event))
            return false;
        // The press that wakes the game is swallowed and not recorded as held, so its release
        // finds no entry below and is left unhandled.
        if (noteActivity())
            return true;
    } else {
        // The code comes from the held list, not from the current mapping, so a binding changed or
        // a focus moved in mid-press still releases what was pressed.
        const auto code = takeHeldKey(physicalKey);
        if (!code)
            return false;
        send(*code, false);
        // A release during sleep still reaches the session but does not wake the game.
        if (!sleeping())
            noteActivity();
        return true;
    }
    if (focusTakesText())
        return false;
    const auto code = codeForPress(event, physicalKey);
    if (!code)
        return false;
    holdKey(physicalKey, *code);
    send(*code, true);
    return true;
}

std::optional<int32_t> PlayInput::codeForPress(const QKeyEvent& event, uint32_t physicalKey) const
{
    // A mapping that yields no code falls through to the default code.
    if (m_hooks.keyMapping) {
        if (auto mapping = m_hooks.keyMapping(physicalKey))
            if (auto code = bindingCode(mapping->k))
                return code;
    }
    std::optional<uint32_t> usage;
    // A flagged value is not a usage, so it is withheld and the default comes from the key's
    // meaning or its text.
    if ((physicalKey & UNMAPPED_KEY_FLAG) == 0)
        usage = physicalKey;
    return defaultKeyCode(usage, event.key(), event.text());
}

std::optional<int32_t> PlayInput::takeHeldKey(uint32_t physicalKey)
{
    auto it = std::find_if(m_heldKeys.begin(), m_heldKeys.end(),
        [&](const auto& held) { return held.first == physicalKey; });
    if (it == m_heldKeys.end())
        return std::nullopt;
    const int32_t code = it->second;
    m_heldKeys.erase(it);
    return code;
}

void PlayInput::holdKey(uint32_t physicalKey, int32_t code)
{
    // A second press of a held key replaces its code and keeps its place.
    for (auto& held : m_heldKeys) {
        if (held.first == physicalKey) {
            held.second = code;
            return;
        }
    }
    m_heldKeys.emplace_back(physicalKey, code);
}

void PlayInput::onKeypadKey(int32_t code, bool down)
{
    if (down) {
        if (noteActivity())
            return;
        m_heldKeypadKeys.insert(code);
    } else if (m_heldKeypadKeys.erase(code) && !sleeping()) {
        noteActivity();
    }
    // A release goes out even when its press woke the game and was
    // swallowed: a game never sees a key stuck, only a stray release.
    send(code, down);
}

void PlayInput::onScrollSignal(const QWheelEvent& event)
{
    // Qt's deltas are positive when the wheel turns away from the user (the
    // content moves up); the scroll offset is positive down and right.
    const QPoint pixels = event.pixelDelta();
    // Pixel deltas are preferred; the wheel's angle is used when they are null. An angle of (0,
    // -120) becomes the offset (0, 120), which is SCROLL_DOWN.
    const QPoint delta = pixels.isNull() ? event.angleDelta() : pixels;
    onScrollOffset(-delta.x(), -delta.y());
}

void PlayInput::onScrollOffset(double dx, double dy)
{
    if (!m_session)
        return;
    if (noteActivity())
        return;
    const auto code = scrollKeyCode(dx, dy);
    if (!code)
        return;
    // The previous scroll key is released first, even when the code is the same, so each scroll
    // event gives the game a separate press.
    if (m_scrollKey)
        send(*m_scrollKey, false);
    // Dropping the old timer keeps it from releasing the new key before its own SCROLL_RELEASE_MS
    // have passed.
    m_scrollTimer.reset();
    m_scrollKey = code;
    send(*code, true);
    m_scrollTimer = m_timers->start(SCROLL_RELEASE_MS, [this] { releaseScrollKey(); });
}

void PlayInput::releaseScrollKey()
{
    // The key is cleared before the release is sent, so a second call does nothing.
    if (const auto code = std::exchange(m_scrollKey, std::nullopt))
        send(*code, false);
}

void PlayInput::releaseAllKeys()
{
    // The list is emptied before anything is sent; when the user later lets go of these keys,
    // handleKeyEvent finds no entry and sends no second release.
    const auto held = std::exchange(m_heldKeys, {});
    for (const auto& [physicalKey, code] : held)
        send(code, false);
    m_heldKeypadKeys.clear();
}

void PlayInput::send(int32_t code, bool down)
{
    if (!m_session)
        return;
    if (down)
        m_session->keyDown(code);
    else
        m_session->keyUp(code);
}

} // namespace zrv::app
