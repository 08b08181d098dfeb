// app/play game settings screen: see game_settings_screen.h.
#include "app/play/game_settings_screen.h"

#include "app/core/log.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/avatars.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/core/views/toggles.h"
#include "app/library/library_maintenance.h"
#include "app/play/custom_size_dialog.h"
#include "app/play/keypad_options_model.h"
#include "app/play/keypad_settings_screen.h"
#include "app/play/play_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app {

using namespace views;

namespace {

const QColor DATA_RED = QColor::fromRgba(0xFFDC2626);
// The 0 entry is the "Theo Máy" choice: it lies below the 120 that autoScreenSize takes as a base,
// so the short side comes from the game area instead. The others are short sides in game pixels.
constexpr int AUTO_BASES[] = { 0, 240, 320, 360, 480 };
constexpr int FRAME_RATES[] = { 10, 15, 20, 30, 60 };

QString sizeText(int width, int height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

// The key of a preset in the size grid, as "240×320" without blanks, where the label from sizeText
// has them. The options, the selected option and the comparison in chooseScreenSize all build it
// here, so the three keep matching if the format changes.
QString presetValue(QSize size)
{
    return QString::number(size.width()) + QStringLiteral("×") + QString::number(size.height());
}

// One row of a section: icon, title and subtitle, then the chevron of a row
// that opens something, or the row's options below.
class SettingRow : public QWidget {
public:
    // A row with onTap gets the hand cursor and the chevron; one without stays inert and normally
    // carries options instead. The options widget goes below the texts over the full width of the
    // row and may be null.
    SettingRow(AppIcon icon, const QString& title, const QString& subtitle, QWidget* options,
        std::function<void()> onTap = nullptr, std::optional<QColor> iconColour = std::nullopt)
        : m_onTap(std::move(onTap))
    {
        const AppTheme& theme = currentTheme();
        setObjectName(title);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, ipx(8), 0, ipx(8));
        column->setSpacing(ipx(8));
        auto* top = new QHBoxLayout;
        top->setSpacing(ipx(12));
        top->addWidget(themedLabel(iconText(icon), iconFont(22), iconColour.value_or(theme.muted)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ipx(2));
        texts->addWidget(themedLabel(title, appFont(14, 700), theme.text));
        if (!subtitle.isEmpty()) {
            QLabel* line = themedLabel(subtitle, appFont(12, 500), theme.muted);
            line->setObjectName(QStringLiteral("subtitle"));
            // One line, cut with an ellipsis when the row is narrow.
            line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // The label's own text is overwritten by its shortened form, so the whole subtitle is
            // kept beside it; without it a row made wider again could not get its cut words back.
            line->setProperty("fullText", subtitle);
            m_subtitle = line;
            texts->addWidget(line);
        }
        top->addLayout(texts, 1);
        if (m_onTap)
            top->addWidget(themedLabel(iconText(AppIcon::chevronRight), iconFont(22), theme.muted));
        column->addLayout(top);
        if (options)
            column->addWidget(options);
    }

protected:
    // Cuts the subtitle anew from the full text at each resize, by the width the label has now.
    // The label's Ignored width policy matters here: with its text as a minimum width it would
    // hold the row open and never need the ellipsis.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_subtitle) {
            const QString full = m_subtitle->property("fullText").toString();
            m_subtitle->setText(m_subtitle->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, m_subtitle->width())));
        }
    }
    // The tap counts on release and only inside the row, so a press can still be called off by
    // dragging away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    // Stays null for a row with an empty subtitle, which resizeEvent has to allow for.
    QLabel* m_subtitle = nullptr;
};

// Dividers go between rows, not around them: three rows get two, a single row gets none.
SectionCard* section(const QString& title, AppIcon icon, const QList<QWidget*>& rows, std::optional<QColor> colour = std::nullopt)
{
    auto* card = new SectionCard(title, icon, colour);
    bool first = true;
    for (QWidget* row : rows) {
        if (!first)
            card->addRow(rowDivider(0.6));
        first = false;
        card->addRow(row);
    }
    return card;
}

// The game's icon, name (two lines at most) and file name.
QWidget* gameSettingsHeader(const GameRecord& game)
{
    const AppTheme& theme = currentTheme();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("gameSettingsHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(14));
    row->addWidget(new GameIcon(game.name, game.iconPng, 56));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    QLabel* name = themedLabel(game.name, appFont(18, 700), theme.text, Qt::AlignLeft | Qt::AlignVCenter, true);
    // Two line heights plus a little slack are what hold a long name to two lines; the Ignored
    // width below keeps the name from widening the page.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + ipx(2));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    QLabel* file = themedLabel(game.fileName, appFont(12.5, 500), theme.muted);
    file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(file);
    row->addLayout(texts, 1);
    return header;
}

QString scaleSubtitle(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::fit:
        return QStringLiteral("Giữ Tỉ Lệ, Thừa Chỗ Thì Viền Đen");
    case ScaleMode::integer:
        return QStringLiteral("Phóng Đúng ×2, ×3 Cho Nét, Viền Rộng Hơn");
    case ScaleMode::stretch:
        return QStringLiteral("Kín Khung Nhưng Có Thể Méo Hình");
    }
    // Reached for a value outside the three modes, since the enum is cast from a plain number
    // elsewhere. SettingRow then leaves the subtitle line out.
    return QString();
}

} // namespace

// With automatic size on, the stored width and height are not looked at, as they may be left over
// from an earlier fixed choice. With it off, 400 × 600 is custom and 240 × 320 is not; the order
// of the sides counts, so 640 × 360 is custom although 360 × 640 is a preset.
bool isCustomScreenSize(const GameSettings& settings)
{
    if (settings.autoSize)
        return false;
    const QSize size(settings.width, settings.height);
    return std::none_of(std::begin(SCREEN_SIZE_PRESETS), std::end(SCREEN_SIZE_PRESETS), [size](QSize preset) { return preset == size; });
}

// Runs as a chain: the dialog's answer, then stopping the game, then the deletion and its toast.
// The inner future is unwrapped, so the returned one finishes after the deletion and not when the
// dialog closes. The library and the running games are held as plain pointers and must outlive the
// chain.
QFuture<void> confirmDeleteSaveData(QWidget* context, LibraryStore& library, RunningGames& running, const GameRecord& game)
{
    QPointer<QWidget> screen(context);
    LibraryStore* store = &library;
    RunningGames* games = &running;
    // Copied because the answer comes later, when the caller's record may be gone.
    const QString id = game.id;
    const QString name = game.name;
    return confirmDialog(context, QStringLiteral("Xóa Dữ Liệu Game?"),
        QStringLiteral("Nick Và Dữ Liệu Đã Lưu Của ") + name
            + QStringLiteral(" Sẽ Bị Xóa, Không Lấy Lại Được. Game Đang Chạy Sẽ Thoát."),
        QStringLiteral("Xóa"), AppIcon::deleteSweep, DATA_RED)
        .then(QtFuture::Launch::Sync, [screen, store, games, id, name](bool confirmed) {
            // Refused, or the page went away while the dialog was open: the game is neither
            // stopped nor touched.
            if (!confirmed || !screen)
                return readyTask();
            // The game must not write its records while they go.
            return games->stopGame(id).then(QtFuture::Launch::Sync, [screen, store, id, name] {
                bool deleted = false;
                // A failed deletion ends here, as a log line and a toast, so the returned future
                // still finishes normally. Were stopGame itself to fail, Qt would skip this
                // continuation and pass the failure on, and nothing would be deleted.
                try {
                    deleted = deleteSaveDataFolder(*store, id);
                } catch (const std::exception& error) {
                    logFailure(QStringLiteral("Xóa dữ liệu game"), QString::fromUtf8(error.what()));
                    if (screen)
                        showToast(screen, QStringLiteral("Không Xóa Được Dữ Liệu — Thử Lại Sau"), TOAST_MS, ToastType::error);
                    return;
                }
                // The page may have closed while the game was stopping. The deletion has been done
                // by then and just the toast is dropped. A false result without an exception is
                // reported as a game that had no saved data.
                if (screen)
                    showToast(screen, deleted ? QStringLiteral("Đã Xóa Dữ Liệu: ") + name : QStringLiteral("Game Chưa Có Dữ Liệu Lưu"));
            });
        })
        .unwrap();
}

GameSettingsScreen::GameSettingsScreen(SettingsStore& settings, LibraryStore& library, RunningGames& running,
    QString gameId, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_library(library)
    , m_running(running)
    , m_gameId(std::move(gameId))
{
    setObjectName(QStringLiteral("gameSettingsScreen"));
    m_body = buildPlayPage(this, QStringLiteral("Cài Đặt Game")).body;
    // Both stores go through m_rebuildLater instead of calling rebuild: a choice on this page
    // changes a store from inside the handler of a widget that rebuild clears away.
    connect(&m_library, &LibraryStore::gamesChanged, &m_rebuildLater, &DeferredCall::request);
    connect(&m_settings, &SettingsStore::settingsChanged, &m_rebuildLater, &DeferredCall::request);
    rebuild();
}

// Looks the game up by its id again each time instead of holding a record, so the page shows what
// the library has now, and a game removed meanwhile turns into the message below.
void GameSettingsScreen::rebuild()
{
    // Has to be made before the layout is cleared and lives until rebuild returns, so it spans the
    // whole exchange of widgets, the early return included.
    const ScrollPositionKeeper keeper(m_body);
    clearLayout(m_body);
    const std::optional<GameRecord> game = m_library.findGame(m_gameId);
    if (!game) {
        m_body->addWidget(themedLabel(QStringLiteral("Game Không Còn Trong Thư Viện"), appFont(15, 600),
            currentTheme().muted, Qt::AlignCenter));
        m_body->addStretch(1);
        return;
    }
    m_body->addWidget(gameSettingsHeader(*game));
    m_body->addWidget(screenSection(game->settings));
    m_body->addWidget(playSection(game->settings));
    m_body->addWidget(dataSection(*game));
    m_body->addStretch(1);
}

// Lays the changed fields over the settings as stored at this moment, not as they were when the
// page was built, so a change made meanwhile in another window is not undone. A game no longer in
// the library is skipped, and a failed write is logged without a message on the page.
void GameSettingsScreen::store(const GameSettingsChanges& changes)
{
    const std::optional<GameRecord> game = m_library.findGame(m_gameId);
    if (!game)
        return;
    m_library.updateGameSettings(m_gameId, copyGameSettings(game->settings, changes)).onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Lưu cài đặt game"), QString::fromUtf8(error.what()));
    });
}

// Takes the key of a size option: "auto", a preset's key, or anything else, which opens the custom
// dialog. So "360×640" stores automatic size off with 360 and 640, while "custom" falls through
// the loop to the dialog.
void GameSettingsScreen::chooseScreenSize(const QString& value)
{
    const std::optional<GameRecord> game = m_library.findGame(m_gameId);
    if (!game)
        return;
    GameSettingsChanges changes;
    if (value == QStringLiteral("auto")) {
        changes.autoSize = true; // the fixed size stays stored for later
        store(changes);
        return;
    }
    for (QSize preset : SCREEN_SIZE_PRESETS) {
        if (value == presetValue(preset)) {
            changes.autoSize = false;
            changes.width = preset.width();
            changes.height = preset.height();
            store(changes);
            return;
        }
    }
    // The dialog starts from the stored width and height, which are there even while the size is
    // automatic. Its answer comes later, hence the guarded pointer.
    QPointer<GameSettingsScreen> self(this);
    showCustomSizeDialog(this, game->settings.width, game->settings.height).then(continuationContext(), boundTo(this, [self](std::optional<QSize> size) {
        // No size means the dialog was left without a choice; the stored settings stay as they
        // are.
        if (!self || !size)
            return;
        // A size typed here that equals a preset is stored the same way as the preset, so the
        // rebuilt grid selects the preset and not the custom option.
        GameSettingsChanges custom;
        custom.autoSize = false;
        custom.width = size->width();
        custom.height = size->height();
        self->store(custom);
    }));
}

// Does nothing when the page is not inside a navigator.
void GameSettingsScreen::openKeypadSettings()
{
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->push(new KeypadSettingsScreen(m_settings, m_library, m_gameId));
}

QWidget* GameSettingsScreen::screenSection(const GameSettings& settings)
{
    QPointer<GameSettingsScreen> self(this);
    // Makes the handler of an option grid: apply sets its one field in an empty set of changes,
    // and store leaves the other settings alone. The guarded pointer covers a choice that arrives
    // after the page is gone.
    auto changeWith = [self](auto apply) {
        return [self, apply](const QVariant& value) {
            if (!self)
                return;
            GameSettingsChanges changes;
            apply(changes, value);
            self->store(changes);
        };
    };

    QList<Option> sizes { { QStringLiteral("auto"), QStringLiteral("Tự Động") } };
    for (QSize preset : SCREEN_SIZE_PRESETS)
        sizes.append({ presetValue(preset), sizeText(preset.width(), preset.height()) });
    const bool custom = isCustomScreenSize(settings);
    sizes.append({ QStringLiteral("custom"),
        custom ? QStringLiteral("Tự Chọn\n") + sizeText(settings.width, settings.height) : QStringLiteral("Tự Chọn") });
    // The selected key is always one the grid offers: automatic by default, "custom" for a size
    // outside the presets, else the preset's key. Automatic size off with 400 and 600 selects
    // "custom", whose label then shows 400 × 600 on a second line.
    QString selectedSize = QStringLiteral("auto");
    if (custom)
        selectedSize = QStringLiteral("custom");
    else if (!settings.autoSize)
        selectedSize = presetValue(QSize(settings.width, settings.height));
    QList<QWidget*> rows { new SettingRow(AppIcon::phoneAndroid, QStringLiteral("Cỡ Màn Hình"),
        QStringLiteral("Tự Động Kín Màn, Không Méo"),
        new OptionGrid(sizes, selectedSize, [self](const QVariant& value) {
            if (self)
                self->chooseScreenSize(value.toString());
        }, 3)) };

    // The second row depends on the mode: the base matters just to the automatic size, the scaling
    // just to a fixed one.
    if (settings.autoSize) {
        QList<Option> bases;
        for (int base : AUTO_BASES)
            bases.append({ base, base == 0 ? QStringLiteral("Theo\nMáy") : QString::number(base) });
        // A stored base outside the list, say 400, is shown as the 0 option; the stored value
        // itself stays until the user picks another.
        const bool offered = std::find(std::begin(AUTO_BASES), std::end(AUTO_BASES), settings.autoBase) != std::end(AUTO_BASES);
        rows.append(new SettingRow(AppIcon::hd, QStringLiteral("Độ Phân Giải"), QStringLiteral("Nhỏ: Chữ To · Lớn: Thấy Rộng"),
            new OptionGrid(bases, offered ? settings.autoBase : 0,
                changeWith([](GameSettingsChanges& changes, const QVariant& value) { changes.autoBase = value.toInt(); }))));
    } else {
        // The modes travel through the grid as plain numbers and are cast back in the handler,
        // which holds because the grid offers these three alone.
        const QList<Option> modes { { int(ScaleMode::fit), QStringLiteral("Vừa Khung") },
            { int(ScaleMode::integer), QStringLiteral("Số Nguyên") }, { int(ScaleMode::stretch), QStringLiteral("Kéo Giãn") } };
        rows.append(new SettingRow(AppIcon::fitScreen, QStringLiteral("Cách Hiển Thị"), scaleSubtitle(settings.scale),
            new OptionGrid(modes, int(settings.scale), changeWith([](GameSettingsChanges& changes, const QVariant& value) {
                changes.scale = ScaleMode(value.toInt());
            }))));
    }

    QList<Option> rates;
    for (int fps : FRAME_RATES)
        rates.append({ fps, QString::number(fps) });
    rows.append(new SettingRow(AppIcon::speed, QStringLiteral("Khung Hình / Giây"), QStringLiteral("Ít Hơn Thì Đỡ Pin Khi Treo"),
        new OptionGrid(rates, settings.fps,
            changeWith([](GameSettingsChanges& changes, const QVariant& value) { changes.fps = value.toInt(); }))));
    return section(QStringLiteral("Màn Hình"), AppIcon::aspectRatio, rows);
}

QWidget* GameSettingsScreen::playSection(const GameSettings& settings)
{
    QPointer<GameSettingsScreen> self(this);
    auto* keypad = new SettingRow(AppIcon::keyboard, QStringLiteral("Cài Đặt Bàn Phím"), keypadSummary(settings), nullptr, [self] {
        if (self)
            self->openKeypadSettings();
    });
    auto* sound = new SwitchRow(settings.sound, [self](bool on) {
        if (!self)
            return;
        GameSettingsChanges changes;
        changes.sound = on;
        self->store(changes);
    }, QStringLiteral("Âm Thanh Game"), QStringLiteral("Nhạc Nền Và Tiếng Hiệu Ứng"), AppIcon::volumeUp);
    sound->setObjectName(QStringLiteral("soundRow"));
    return section(QStringLiteral("Khi Chơi"), AppIcon::gamepad, { keypad, sound });
}

QWidget* GameSettingsScreen::dataSection(const GameRecord& game)
{
    QPointer<GameSettingsScreen> self(this);
    // The handler keeps its own copy of the record: the reference belongs to a local of rebuild,
    // gone long before the row is tapped.
    auto* wipe = new SettingRow(AppIcon::deleteSweep, QStringLiteral("Xóa Dữ Liệu"),
        QStringLiteral("Xóa Nick Và Dữ Liệu Đã Lưu (RMS) Của Game Này"), nullptr, [self, game] {
            if (self)
                confirmDeleteSaveData(self, self->m_library, self->m_running, game);
        }, DATA_RED);
    return section(QStringLiteral("Dữ Liệu"), AppIcon::storage, { wipe }, DATA_RED);
}

} // namespace zrv::app
