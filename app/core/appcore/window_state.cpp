// app/core appcore window state.
#include "app/core/appcore/window_state.h"

namespace zrv::app {

// Each setter returns early when nothing changes, so a signal means a real change, and stores the
// value before emitting so that slots read the new state.
void WindowState::setAlwaysOnTop(bool on)
{
    if (on == m_alwaysOnTop)
        return;
    m_alwaysOnTop = on;
    emit alwaysOnTopChanged(on);
}

void WindowState::setMainGameScreen(QWidget* screen)
{
    if (screen == m_mainGameScreen)
        return;
    m_mainGameScreen = screen;
    emit mainGameScreenChanged();
}

void WindowState::clearMainGameScreen(const QWidget* screen)
{
    if (screen && screen == m_mainGameScreen)
        setMainGameScreen(nullptr);
}

QWidget* WindowState::keypadPanel(const QWidget* screen) const
{
    return m_keypadPanels.value(screen);
}

void WindowState::setKeypadPanel(const QWidget* screen, QWidget* panel)
{
    if (!screen || m_keypadPanels.value(screen) == panel)
        return;
    if (!m_keypadPanels.contains(screen)) {
        // Connected only for a screen's first entry: setting a null panel keeps the entry, so
        // later changes add no second handler. This removal emits no signal.
        connect(screen, &QObject::destroyed, this, [this, screen] { m_keypadPanels.remove(screen); });
    }
    m_keypadPanels.insert(screen, panel);
    emit keypadPanelChanged(screen);
}

} // namespace zrv::app
