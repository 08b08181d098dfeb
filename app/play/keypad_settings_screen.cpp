// app/play keypad settings screen: see keypad_settings_screen.h.
#include "app/play/keypad_settings_screen.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/play/keypad_options_panel.h"
#include "app/play/keypad_templates.h"
#include "app/play/play_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Shows one KeypadOptionsPanel, for a library game or for the default keypad, and rebuilds it from
// the stored value whenever its store reports a change. An edit goes from the panel through a
// handler into that store, whose signal requests a deferred rebuild, so the screen itself never
// updates a control. In default mode a button also copies the stored default into the games of the
// library.
const QColor KEYPAD_PURPLE = QColor::fromRgba(0xFF7C3AED);
const QColor APPLY_GREEN = QColor::fromRgba(0xFF16A34A);
constexpr double APPLY_BUTTON_HEIGHT = 46;

} // namespace

KeypadSettingsScreen::KeypadSettingsScreen(SettingsStore& settings, LibraryStore& library, std::optional<QString> gameId,
    QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_library(library)
    , m_gameId(std::move(gameId))
{
    setObjectName(QStringLiteral("keypadSettingsScreen"));
    m_body = buildPlayPage(this, QStringLiteral("Cài Đặt Bàn Phím")).body;
    // A game's keypad lives in the library, the default one in the settings;
    // the template chips follow the settings themselves.
    if (m_gameId)
        connect(&m_library, &LibraryStore::gamesChanged, &m_rebuildLater, &DeferredCall::request);
    else
        connect(&m_settings, &SettingsStore::settingsChanged, &m_rebuildLater, &DeferredCall::request);
    rebuild();
}

void KeypadSettingsScreen::rebuild()
{
    // Has to exist before the body is cleared, while the old content is still there, and lives
    // until the function ends, after the new content and its stretch are in.
    const ScrollPositionKeeper keeper(m_body);
    clearLayout(m_body);
    if (m_gameId)
        buildForGame(*m_gameId);
    else
        buildForDefault();
    // Takes the spare height at the bottom, so a short page stays at the top instead of spreading
    // out.
    m_body->addStretch(1);
}

void KeypadSettingsScreen::buildForGame(const QString& gameId)
{
    // Looked up afresh at each rebuild, so a game removed while the screen is open turns into the
    // message below.
    const std::optional<GameRecord> game = m_library.findGame(gameId);
    if (!game) {
        m_body->addWidget(themedLabel(QStringLiteral("Game Không Còn Trong Thư Viện"), appFont(15, 600),
            currentTheme().muted, Qt::AlignCenter));
        return;
    }
    // The handler captures the store and a copy of the id, not the screen: the panel's add-key
    // dialog keeps its own copy of the handler and may call it after the panel is gone.
    LibraryStore* library = &m_library;
    auto* card = new SectionCard(QStringLiteral("Bàn Phím Ảo"), AppIcon::keyboard, KEYPAD_PURPLE);
    card->addRow(new KeypadOptionsPanel(m_settings, m_library, game->settings, [library, gameId](const GameSettings& next) {
        library->updateGameSettings(gameId, next).onFailed([](const std::exception&) {});
    }));
    m_body->addWidget(card);
}

void KeypadSettingsScreen::buildForDefault()
{
    SettingsStore* settings = &m_settings;
    auto* card = new SectionCard(QStringLiteral("Bàn Phím Mặc Định"), AppIcon::keyboard, KEYPAD_PURPLE);
    // The whole GameSettings value is written as JSON, but mergeKeypadDefaults later takes just
    // the keypad fields from it.
    card->addRow(new KeypadOptionsPanel(m_settings, m_library, defaultKeypadSettings(m_settings),
        [settings](const GameSettings& next) { settings->setKeypadDefault(gameSettingsToJson(next)); }));
    m_body->addWidget(card);
    m_body->addWidget(themedLabel(
        QStringLiteral("Game Nhập Mới Dùng Bàn Phím Này · Mỗi Game Vẫn Chỉnh Riêng Được Ở Menu ⋮ Khi Đang Chơi"),
        appFont(13, 500), currentTheme().muted, Qt::AlignLeft | Qt::AlignTop, true));
    QPointer<KeypadSettingsScreen> self(this);
    auto* apply = new GradientButton(QStringLiteral("Áp Dụng Cho Mọi Game"), [self] {
        if (self)
            self->applyKeypadToAllGames();
    }, AppIcon::doneAll, false, APPLY_GREEN, APPLY_BUTTON_HEIGHT);
    apply->setObjectName(QStringLiteral("applyToAllGames"));
    m_body->addWidget(apply);
}

QFuture<void> KeypadSettingsScreen::applyKeypadToAllGames()
{
    // The list is fixed before the question, so the number shown and the games changed are the
    // same. An empty list skips the dialog.
    const QStringList games = keypadTargetGames(m_library);
    const int count = int(games.size());
    if (count == 0) {
        showToast(this, QStringLiteral("Thư Viện Chưa Có Game"));
        return readyTask();
    }
    QPointer<KeypadSettingsScreen> self(this);
    return confirmDialog(this, QStringLiteral("Áp Dụng Cho Mọi Game?"),
        QStringLiteral("Bàn Phím Của Cả ") + QString::number(count)
            + QStringLiteral(" Game Sẽ Đổi Theo Bàn Phím Mặc Định."),
        QStringLiteral("Áp Dụng"), AppIcon::doneAll, APPLY_GREEN, QStringLiteral("Hủy"))
        .then(QtFuture::Launch::Sync, [self, games, count](bool confirmed) {
            // Both ways out return a QFuture<void>, so the continuation yields a future inside a
            // future; unwrap below flattens it, and the caller's future finishes after the
            // updates, not after the click. The default keypad is read here, after the confirm,
            // not when the dialog opened.
            if (!confirmed || !self)
                return readyTask();
            // The games counted when asked; one added meanwhile keeps its own.
            return applyKeypadToGames(self->m_library, games, defaultKeypadSettings(self->m_settings))
                .then(QtFuture::Launch::Sync, [self, count](int) {
                    // Checked again, since the screen can close while the games are being written.
                    // The updates run on without it, as they refer to the library and not to the
                    // screen.
                    if (self)
                        showToast(self, QStringLiteral("Đã Áp Dụng Cho ") + QString::number(count) + QStringLiteral(" Game"), 2000);
                });
        })
        .unwrap();
}

} // namespace zrv::app
