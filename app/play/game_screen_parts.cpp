// app/play game screen parts: the parts around the play screen. The overlay,
// the top bar, the keypad panel, the ended view and the game picker are
// built.
#include "app/play/game_screen_parts.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_ended_view.h"
#include "app/play/game_picker_view.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_keypad.h"
#include "app/play/game_screen_menu.h"
#include "app/play/lcdui_host.h"

#include <QLabel>
#include <QPointer>

namespace zrv::app {

using views::appFont;

QWidget* buildGameToolbar(GameScreen& screen)
{
    return buildGameScreenToolbar(screen);
}

QWidget* buildKeypadPanel(GameScreen& screen)
{
    return screen.keypad().buildPanel();
}

QWidget* buildScreenOverlay(GameScreen& screen, const std::shared_ptr<SessionBackend>& session)
{
    // The overlay shows screens that come from the session, so without a session there is none to
    // build.
    if (!session)
        return nullptr;
    return new LcduiHost(session, screen.timers());
}

QWidget* buildGameEndedView(GameScreen& screen)
{
    // Both callbacks belong to buttons that may be used much later, so they hold a guarded pointer
    // and not the reference. The first leaves the play screen, the second loads the same game
    // again.
    QPointer<GameScreen> self(&screen);
    return new GameEndedView([self] {
        if (self)
            leaveGameScreen(*self);
    }, [self] {
        if (self)
            self->reloadGame();
    }, screen.isStandalone(), screen.timers());
}

QWidget* buildGamePicker(GameScreen& screen)
{
    // The picker works on the application core, so without one it cannot be built.
    if (!screen.core())
        return nullptr;
    QPointer<GameScreen> self(&screen);
    return new GamePickerView(*screen.core(), screen.gameId(), [self](const GameRecord& game) {
        // The picker is hidden by a callback handed to pickGame(), not right after the call. It
        // tests the screen again, because it may run later.
        if (self)
            pickGame(*self, game, [self] {
                if (self)
                    self->hideGamePicker();
            });
    });
}

} // namespace zrv::app
