// app/play game picker view.
#include "app/play/game_picker_view.h"

#include "app/core/appcore/app_core.h"
#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/play/game_navigation.h"
#include "app/play/game_screen.h"
#include "app/play/game_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zrv::app {

using views::currentTheme;
using views::ipx;
using views::px;

namespace {

// One game of the list; a click picks it.
class PickerCard : public QWidget {
public:
    PickerCard(const GameRecord& game, std::function<void()> onPick)
        : m_onPick(std::move(onPick))
    {
        setObjectName(game.id);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        views::paintRoundedBox(painter, rect(), 14, currentTheme().surface, currentTheme().border);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must fall inside the card, so dragging off it before letting go cancels the
        // pick.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPick)
            QTimer::singleShot(0, this, m_onPick); // picking replaces the screen that holds the card
    }

private:
    std::function<void()> m_onPick;
};

} // namespace

// Keeps a reference to core, which must outlive the view. The account may be null, while the
// library and the running games are used unchecked.
GamePickerView::GamePickerView(AppCore& core, QString currentGameId, std::function<void(const GameRecord&)> pick,
    QWidget* parent)
    : QScrollArea(parent)
    , m_core(core)
    , m_currentGameId(std::move(currentGameId))
    , m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("gamePicker"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Queued, so the list is rebuilt on a later turn of the event loop and not inside the store's
    // own signal.
    connect(core.library.get(), &LibraryStore::gamesChanged, this, &GamePickerView::rebuild, Qt::QueuedConnection);
    connect(core.runningGames.get(), &RunningGames::gamesChanged, this, &GamePickerView::rebuild, Qt::QueuedConnection);
    if (core.account)
        connect(core.account.get(), &AccountService::accountChanged, this, &GamePickerView::rebuild, Qt::QueuedConnection);
    rebuild();
}

// Builds a complete new list from the current library, and only then swaps it in, so names, icons
// and running marks all come from the same pass.
void GamePickerView::rebuild()
{
    m_games = m_core.library->games();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(ipx(16), ipx(12), ipx(16), ipx(24));
    column->setSpacing(ipx(8));
    const views::AppTheme& theme = currentTheme();
    QPointer<GamePickerView> self(this);
    for (const GameRecord& game : m_games) {
        // The handler holds its own copy of the record, so it doesn't depend on m_games, which the
        // next rebuild overwrites.
        auto* card = new PickerCard(game, [self, game] {
            if (self && self->m_pick)
                self->m_pick(game);
        });
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(ipx(10), ipx(8), ipx(10), ipx(8));
        row->setSpacing(ipx(12));
        auto* icon = new views::GameIcon(game.name, game.iconPng, 42);
        // Lets a click on the icon reach the card below it, which does the picking.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* text = new QVBoxLayout;
        text->setSpacing(ipx(3));
        QLabel* name = views::themedLabel(game.name, views::appFont(15, 700), theme.text);
        // Without an explicit minimum, a long name would demand its full text width and push the
        // row wider than the view.
        name->setMinimumWidth(ipx(40));
        text->addWidget(name);
        // The pill takes the place of the MIDlet name. This screen's own game gets "Đang Mở" and
        // another running one "Đang Chạy"; a game that isn't running, even this screen's own,
        // shows its MIDlet name if it has one.
        if (m_core.runningGames->isGameRunning(game.id)) {
            const QString label = game.id == m_currentGameId ? QStringLiteral("Đang Mở") : QStringLiteral("Đang Chạy");
            auto* chips = new QHBoxLayout;
            auto* pill = new views::StatusPill(label, theme.primary, AppIcon::none, true);
            pill->setObjectName(label);
            chips->addWidget(pill);
            chips->addStretch(1);
            text->addLayout(chips);
        } else if (!game.midletName.isEmpty()) {
            text->addWidget(views::themedLabel(game.midletName, views::appFont(12, 600), theme.muted));
        }
        row->addLayout(text, 1);
        column->addWidget(card);
    }
    // Takes up the spare height, so a short list stays at the top with its cards unstretched.
    column->addStretch(1);
    setWidget(content); // deletes the previous list
}

// Choosing the screen's own game launches nothing and just ends picking. For another game,
// switchGameScreen runs only if tryLaunchGame returns true; otherwise the picker stays open, as
// endPicking isn't called on that path. The switch leaves the old game running hidden unless it
// finished or failed.
void pickGame(GameScreen& screen, const GameRecord& game, const std::function<void()>& endPicking)
{
    if (game.id == screen.gameId()) {
        if (endPicking)
            endPicking();
        return;
    }
    if (tryLaunchGame(screen, game))
        switchGameScreen(screen, game.id);
}

} // namespace zrv::app
