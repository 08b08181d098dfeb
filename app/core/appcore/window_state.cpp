// app/core appcore window state.
#include "app/core/appcore/window_state.h"

namespace zrv::app {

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

} // namespace zrv::app
