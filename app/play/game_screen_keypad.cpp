// app/play game screen keypad: see game_screen_keypad.h.
#include "app/play/game_screen_keypad.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/toast.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_input.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_window.h"
#include "app/play/game_screen_menu.h"
#include "app/play/keypad_options.h"
#include "app/play/keypad_options_model.h"
#include "app/play/keypad_templates.h"
#include "app/core/views/virtual_keypad.h"
#include "app/core/window_sizing.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>

namespace zrv::app {

namespace {

// Decides when a game's keypad panel shows, builds it from the game's library settings, and runs
// the arranging of its keys. Arranging works on a copy of the stored layout: moves change only the
// copy, and each one rebuilds the screen. Saving writes the copy to the game's record, and leaving
// drops it, after a question if it differs. Showing the panel can also enlarge the window; that
// growth is remembered when it is reported and taken back when the panel or arranging ends.
const QColor DISCARD_AMBER = QColor::fromRgba(0xFFF59E0B);
constexpr int SAVED_TOAST_MS = 2000;

// The old cells are cleared first, so a key absent from the layout does not keep its former place.
// All other settings pass through unchanged.
GameSettings withLayout(GameSettings settings, const KeypadLayout& layout)
{
    settings.keyLayout.clear();
    for (const auto& [id, cell] : layout)
        settings.keyLayout[id] = cell;
    return settings;
}

} // namespace

GameScreenKeypad::GameScreenKeypad(GameScreen& screen)
    : m_screen(screen)
{
}

// The record is looked up on every call, so the answer follows library changes. It is empty once
// the game has left the library, which callers have to handle.
std::optional<GameSettings> GameScreenKeypad::settings() const
{
    const std::optional<GameRecord> game = m_screen.record();
    return game ? std::optional<GameSettings>(game->settings) : std::nullopt;
}

QSizeF GameScreenKeypad::windowSize() const
{
    return QSizeF(m_screen.window()->size());
}

// Arranging shows the panel whatever the switches say. Otherwise the app-wide switch, the game's
// own switch and at least one visible key are all needed.
bool GameScreenKeypad::panelShows() const
{
    if (isArranging())
        return true;
    const std::optional<GameSettings> game = settings();
    // The game's own switch counts as much as the app-wide one.
    return m_screen.isKeypadShown() && game && game->showKeypad && anyKeyVisible(toKeySet(game->hiddenKeys));
}

QWidget* GameScreenKeypad::buildPanel()
{
    if (!panelShows())
        return nullptr;
    const std::optional<GameSettings> game = settings();
    // Still needed after panelShows: while arranging, that answers true without looking for the
    // record.
    if (!game)
        return nullptr;
    VirtualKeypadConfig config;
    GameScreen* screen = &m_screen;
    // A held key reports its release when the keypad goes; the screen may be
    // gone by then (a keypad deleted later after a rebuild).
    config.onKey = [self = QPointer<GameScreen>(screen)](int32_t code, bool down) {
        if (self)
            self->input().onKeypadKey(code, down);
    };
    config.keySize = game->keySize;
    config.opacity = game->keypadOpacity;
    config.haptics = game->haptics;
    config.hiddenKeys = toKeySet(game->hiddenKeys);
    // While arranging, the unsaved copy wins over the stored layout, so a moved key is drawn in
    // its new cell.
    config.layout = m_working.value_or(toKeypadLayout(game->keyLayout));
    config.compact = m_screen.isKeypadBeside();
    config.arranging = isArranging();
    QPointer<GameScreen> guard(screen);
    config.onMove = [guard](const QString& keyId, KeypadCell target) {
        if (guard)
            guard->keypad().moveKey(keyId, target);
    };
    auto* keypad = new VirtualKeypad(std::move(config));
    keypad->setObjectName(QStringLiteral("virtualKeypad"));
    return keypad;
}

// Runs the action from the event loop, once the current call has returned. The pending layout is
// activated first, so sizes the action reads already include a panel added or removed by a
// rebuild. The action is dropped if the screen is gone or leaving by then.
void GameScreenKeypad::afterNextFrame(std::function<void(GameScreen&)> action)
{
    QPointer<GameScreen> guard(&m_screen);
    QTimer::singleShot(0, &m_screen, [guard, action] {
        if (!guard || guard->isLeaving())
            return;
        if (QLayout* layout = guard->layout())
            layout->activate();
        action(*guard);
    });
}

void GameScreenKeypad::growForPanelSwitch()
{
    afterNextFrame([](GameScreen& screen) {
        // The keypad may have been switched off again before this runs. A growth already on record
        // means the window was enlarged before and must not be enlarged twice.
        if (!screen.isKeypadShown() || keypadGrowth())
            return;
        GameWindowBinding& window = screen.sizing().window();
        window.growWindowForKeypad(window.windowSize()).then(continuationContext(), boundTo(&screen, [guard = QPointer<GameScreen>(&screen)](std::optional<QSize> growth) {
            // Checked again because the result arrives later. KeypadGrowth takes height before
            // width, the reverse of QSize.
            if (guard && growth && !keypadGrowth())
                keypadGrowth() = KeypadGrowth { growth->height(), growth->width(), guard->isKeypadBeside() };
        }));
    });
}

void GameScreenKeypad::toggleKeypadPanel()
{
    AppCore* core = m_screen.core();
    if (!m_screen.isKeypadShown()) {
        m_screen.setKeypadState(true, false);
        growForPanelSwitch();
        if (core)
            core->settings->setKeypadOn(true);
    } else {
        // The panel stays up while arranging even with the switch off, so its place beside the
        // game is kept then; otherwise it is reset.
        m_screen.setKeypadState(false, isArranging() && m_screen.isKeypadBeside());
        undoKeypadGrowth(windowSize());
        if (core)
            core->settings->setKeypadOn(false);
    }
    m_screen.rebuild();
    publishGameMenuItems(m_screen);
    // Keyboard keys reach the game through the screen's own key events, so it takes the focus
    // back.
    m_screen.setFocus();
}

void GameScreenKeypad::enterKeypadArranging()
{
    const std::optional<GameSettings> game = settings();
    if (!game)
        return;
    // Read before the working copy is set and the panel rebuilt. A panel that already showed needs
    // no extra window space.
    const bool panelWasShowing = panelShows();
    m_working = normalizeKeypadLayout(toKeypadLayout(game->keyLayout));
    m_screen.rebuild();
    if (panelWasShowing)
        return;
    afterNextFrame([](GameScreen& screen) {
        GameWindowBinding& window = screen.sizing().window();
        window.growWindowForKeypad(window.windowSize()).then(continuationContext(), boundTo(&screen, [guard = QPointer<GameScreen>(&screen)](std::optional<QSize> growth) {
            // Kept only while arranging lasts, since endKeypadArranging is what takes this growth
            // back.
            if (guard && growth && guard->keypad().isArranging())
                guard->keypad().m_arrangingGrowth = growth;
        }));
    });
}

// Both sides are normalized before comparing, so a stored layout that normalizing alone would
// alter does not count as a change.
bool GameScreenKeypad::layoutChanged() const
{
    if (!m_working)
        return false;
    const std::optional<GameSettings> game = settings();
    const KeypadLayout stored = game ? normalizeKeypadLayout(toKeypadLayout(game->keyLayout)) : KeypadLayout();
    return !sameKeypadLayout(*m_working, stored);
}

QFuture<bool> GameScreenKeypad::confirmDiscardLayout()
{
    return views::confirmDialog(&m_screen, QStringLiteral("Bỏ Thay Đổi?"), QStringLiteral("Vị Trí Nút Vừa Đổi Chưa Được Lưu."),
        QStringLiteral("Bỏ"), AppIcon::undo, DISCARD_AMBER);
}

// An unchanged layout ends arranging at once. Otherwise the future finishes after the question is
// answered, and a refusal leaves arranging and the working copy as they were.
QFuture<void> GameScreenKeypad::leaveKeypadArranging()
{
    if (!layoutChanged()) {
        if (isArranging())
            endKeypadArranging();
        return readyTask();
    }
    QPointer<GameScreen> guard(&m_screen);
    return confirmDiscardLayout().then(continuationContext(), boundTo(&m_screen, [guard](bool confirmed) {
        if (confirmed && guard && guard->keypad().isArranging())
            guard->keypad().endKeypadArranging();
    }));
}

// Both saving and discarding end here. The copy is dropped before the rebuild, so the panel is
// drawn from the stored settings again. A recorded growth of 0 by 240, for example, resizes the
// window by 0 and -240, and is cleared first so that it is undone only once.
void GameScreenKeypad::endKeypadArranging()
{
    m_working.reset();
    if (const std::optional<QSize> growth = m_arrangingGrowth) {
        m_arrangingGrowth.reset();
        m_screen.setKeypadBeside(false);
        resizeWindowBy(windowSize(), -growth->width(), -growth->height());
    }
    m_screen.rebuild();
    m_screen.setFocus();
}

void GameScreenKeypad::saveKeypadLayout(const std::optional<QString>& toast, const std::optional<QString>& templateName)
{
    const std::optional<GameSettings> game = settings();
    AppCore* core = m_screen.core();
    if (!game || !m_working || !core)
        return;
    // Starts from the game's full current settings, so only the layout and, if given, the template
    // name change.
    GameSettings next = withLayout(*game, *m_working);
    if (templateName)
        next.keyTemplate = *templateName;
    // The write finishes on its own time; arranging ends without waiting for it, and a failure
    // goes to the log.
    core->library->updateGameSettings(m_screen.gameId(), next).onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Lưu vị trí nút"), QString::fromUtf8(error.what()));
    });
    syncTemplateUsers(*core->settings, *core->library, next);
    endKeypadArranging();
    views::showToast(&m_screen, toast.value_or(QStringLiteral("Đã Lưu Vị Trí Nút")), SAVED_TOAST_MS);
}

QFuture<void> GameScreenKeypad::saveKeypadAsTemplate()
{
    AppCore* core = m_screen.core();
    if (!isArranging() || !core)
        return readyTask();
    QPointer<GameScreen> guard(&m_screen);
    return askTemplateName(&m_screen, core->settings->settings().keypadTemplates)
        .then(continuationContext(), boundTo(&m_screen, [guard, core](const std::optional<QString>& name) {
            // The name arrives later: an empty answer means none was given, and arranging may have
            // ended in the meantime.
            if (!name || !guard || !guard->keypad().isArranging())
                return;
            GameScreenKeypad& keypad = guard->keypad();
            const std::optional<GameSettings> game = keypad.settings();
            // A reference into the working copy, which saveKeypadLayout resets. The template
            // therefore has to be stored before that call.
            const KeypadLayout& working = *keypad.m_working;
            core->settings->saveKeypadTemplate(*name, KeyCells(working.begin(), working.end()),
                game ? std::optional<std::set<QString>>(game->hiddenKeys) : std::nullopt,
                game ? std::optional<KeySize>(game->keySize) : std::nullopt);
            keypad.saveKeypadLayout(QStringLiteral("Đã Lưu Mẫu: ") + *name, name->trimmed());
        }));
}

// Changes the working copy only; nothing reaches the library until a save. Outside arranging there
// is no copy and the move is ignored.
void GameScreenKeypad::moveKey(const QString& keyId, KeypadCell target)
{
    if (!m_working)
        return;
    const std::optional<GameSettings> game = settings();
    const QStringList extras = enabledExtraKeys(game ? toKeySet(game->hiddenKeys) : QSet<QString>());
    m_working = moveKeyInLayout(*m_working, keyId, target, QSet<QString>(extras.begin(), extras.end()));
    if (game && game->haptics)
        platformHaptics()->selectionClick();
    // The panel holds its own copy of the layout, so it has to be built anew to show the move.
    m_screen.rebuild();
}

} // namespace zrv::app
