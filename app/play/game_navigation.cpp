// app/play game navigation.
#include "app/play/game_navigation.h"

#include "app/core/views/page_navigator.h"
#include "app/play/game_screen.h"

#include <QPointer>

namespace zrv::app {

namespace {

// The route put up last and its game: a play screen starts on a later turn,
// so a second request arriving meanwhile must find this page rather than
// the screen that is still current.
struct PendingRoute {
    QPointer<QWidget> page;
    QString gameId;
};

PendingRoute& pending()
{
    static PendingRoute s_pending;
    return s_pending;
}

// The route is forgotten once its play screen has become the current one.
bool pendingStillWaiting(const views::PageNavigator& navigator)
{
    QWidget* page = pending().page;
    return page && navigator.holds(page) && page != GameScreen::mainGameScreen(&navigator);
}

QWidget* rememberRoute(const views::PageRoute& route, const QString& gameId)
{
    pending() = PendingRoute { route.page, gameId };
    return route.page;
}

} // namespace

QWidget* pendingGameRoute()
{
    QWidget* page = pending().page;
    return page && page != GameScreen::mainGameScreen(page) ? page : nullptr;
}

void showGameScreen(QWidget* context, const QString& gameId)
{
    views::PageNavigator* navigator = views::PageNavigator::of(context);
    if (!navigator)
        return;
    if (pendingStillWaiting(*navigator)) {
        QWidget* page = pending().page;
        navigator->popAbove(page);
        if (pending().gameId != gameId) {
            const views::PageRoute route = views::gameScreenRoute(gameId);
            rememberRoute(route, gameId);
            navigator->replace(page, route);
        }
        return;
    }
    pending() = PendingRoute {};
    GameScreen* current = GameScreen::mainGameScreen(navigator);
    if (current && navigator->holds(current) && !current->isLeaving() && !current->isArranging()) {
        navigator->popAbove(current);
        if (current->gameId() != gameId)
            switchGameScreen(*current, gameId);
        return;
    }
    const views::PageRoute route = views::gameScreenRoute(gameId);
    rememberRoute(route, gameId);
    navigator->popToFirst();
    navigator->push(route);
}

void switchGameScreen(GameScreen& screen, const QString& gameId)
{
    if (screen.gameId() == gameId || screen.isArranging())
        return;
    views::PageNavigator* navigator = views::PageNavigator::of(&screen);
    if (!navigator)
        return;
    screen.leaveKeepingGame(true);
    const views::PageRoute route = views::gameScreenRoute(gameId);
    rememberRoute(route, gameId);
    navigator->replace(&screen, route);
}

} // namespace zrv::app
