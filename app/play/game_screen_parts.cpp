// app/play game screen parts: the parts around the play screen. The overlay,
// the keypad in play mode, the ended view and the game picker are built; the
// top bar is a plain form until its own view replaces it.
#include "app/play/game_screen_parts.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_ended_view.h"
#include "app/play/game_picker_view.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_input.h"
#include "app/play/keypad_options_model.h"
#include "app/play/lcdui_host.h"
#include "app/play/virtual_keypad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace zrv::app {

using views::appFont;

QWidget* buildGameToolbar(GameScreen& screen)
{
    if (screen.isStandalone())
        return nullptr;
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("gameToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(views::ipx(8), views::ipx(6), views::ipx(8), views::ipx(6));
    row->addWidget(views::backButton());
    const std::optional<GameRecord> record = screen.record();
    row->addWidget(views::themedLabel(record ? record->name : QString(), appFont(15, 700), views::currentTheme().text));
    row->addStretch(1);
    return bar;
}

// The keypad in play mode, from the game's settings. Arranging (all rows,
// the working layout, moves) builds on this configuration.
QWidget* buildKeypadPanel(GameScreen& screen)
{
    const std::optional<GameRecord> game = screen.record();
    if (!game)
        return nullptr;
    const GameSettings& settings = game->settings;
    const QSet<QString> hidden = toKeySet(settings.hiddenKeys);
    if (!screen.isKeypadShown() || !settings.showKeypad || !anyKeyVisible(hidden))
        return nullptr;
    VirtualKeypadConfig config;
    // A held key reports its release when the keypad goes; the screen may be
    // gone by then (a keypad deleted later after a rebuild).
    config.onKey = [self = QPointer<GameScreen>(&screen)](int32_t code, bool down) {
        if (self)
            self->input().onKeypadKey(code, down);
    };
    config.keySize = settings.keySize;
    config.opacity = settings.keypadOpacity;
    config.haptics = settings.haptics;
    config.hiddenKeys = hidden;
    config.layout = toKeypadLayout(settings.keyLayout);
    config.compact = screen.isKeypadBeside();
    auto* keypad = new VirtualKeypad(std::move(config));
    keypad->setObjectName(QStringLiteral("virtualKeypad"));
    return keypad;
}

QWidget* buildScreenOverlay(GameScreen& screen, const std::shared_ptr<SessionBackend>& session)
{
    if (!session)
        return nullptr;
    return new LcduiHost(session, screen.timers());
}

QWidget* buildGameEndedView(GameScreen& screen)
{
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
    if (!screen.core())
        return nullptr;
    QPointer<GameScreen> self(&screen);
    return new GamePickerView(*screen.core(), screen.gameId(), [self](const GameRecord& game) {
        if (self)
            pickGame(*self, game, [self] {
                if (self)
                    self->hideGamePicker();
            });
    });
}

} // namespace zrv::app
