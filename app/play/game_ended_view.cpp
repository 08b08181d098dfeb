// app/play game ended view.
#include "app/play/game_ended_view.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

using views::ipx;

// Either callback may be empty, as each click and the last tick test it before calling. The
// countdown doesn't start here but in showEvent, and m_buttons must be filled before
// placeLeaveButton adds to it.
GameEndedView::GameEndedView(std::function<void()> leave, std::function<void()> restart, bool inWindow,
    std::shared_ptr<OneShotTimers> timers, QWidget* parent)
    : QWidget(parent)
    , m_leave(std::move(leave))
    , m_restart(std::move(restart))
    , m_inWindow(inWindow)
    , m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("gameEndedView"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(ipx(10));
    column->addStretch(1);
    auto* mark = views::themedLabel(views::iconText(AppIcon::flag), views::iconFont(40), Qt::white, Qt::AlignCenter);
    column->addWidget(mark);
    column->addWidget(views::themedLabel(QStringLiteral("Game Đã Thoát"), views::appFont(17, 700), Qt::white, Qt::AlignCenter));
    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(ipx(10));
    QPointer<GameEndedView> self(this);
    m_buttons->addWidget(new views::GradientButton(QStringLiteral("Chơi Lại"), [self] {
        if (!self)
            return;
        // Stopped before restarting, so that a countdown still under way can't leave the screen of
        // the restarted game.
        self->stopCountdown();
        if (self->m_restart)
            self->m_restart();
    }, AppIcon::replay, false, QColor(0x16, 0xA3, 0x4A), 44), 0, Qt::AlignHCenter);
    column->addLayout(m_buttons);
    column->addStretch(1);
    placeLeaveButton();
}

QString GameEndedView::leaveLabel() const
{
    return m_inWindow ? QStringLiteral("Đóng Cửa Sổ") : QStringLiteral("Kho Game - %1s").arg(m_secondsLeft);
}

// Replaces the whole button to show a new label. It deletes the old one at once, so it must not
// run from that button's own click. The new button goes last in m_buttons and so stays below the
// restart button.
void GameEndedView::placeLeaveButton()
{
    delete m_leaveButton;
    QPointer<GameEndedView> self(this);
    m_leaveButton = new views::AppButton(m_inWindow ? AppIcon::close : AppIcon::arrowBack, leaveLabel(), [self] {
        if (!self)
            return;
        self->stopCountdown();
        if (self->m_leave)
            self->m_leave();
    }, views::ButtonPalette::neutral(), 44);
    m_leaveButton->setObjectName(QStringLiteral("leaveButton"));
    m_buttons->addWidget(m_leaveButton, 0, Qt::AlignHCenter);
}

void GameEndedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_inWindow || m_started)
        return;
    m_started = true; // once per appearance of the view
    m_tick = m_timers->start(TICK_MS, [this] { tick(); });
}

// Counting from 5, four ticks show 4, 3, 2 and 1, and the fifth leaves, so the label never reads
// 0s.
void GameEndedView::tick()
{
    if (m_secondsLeft <= 1) {
        stopCountdown();
        if (m_leave)
            m_leave();
        return;
    }
    --m_secondsLeft;
    placeLeaveButton();
    m_tick = m_timers->start(TICK_MS, [this] { tick(); });
}

void leaveGameScreen(GameScreen& screen)
{
    if (screen.isStandalone()) {
        screen.quitGameWindow();
        return;
    }
    // False means no other game takes over, so the screen's dispose also resets the window title.
    screen.leaveKeepingGame(false);
    views::PageNavigator* navigator = views::PageNavigator::of(&screen);
    // maybePop acts on the navigator, not on this screen, so a page lying over the screen must not
    // be closed in its place.
    if (navigator && navigator->isCurrentRoute(&screen))
        navigator->maybePop();
}

} // namespace zrv::app
