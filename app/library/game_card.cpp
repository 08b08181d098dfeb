// app/library game card: layout, menu, highlight and the card's dialogs.
#include "app/library/game_card.h"

#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/popup_menu.h"
#include "app/library/import_texts.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Shows one library game as a card and turns pointer input into signals. The constructor lays the
// card out from the record and state it is given: with a reorder position it gets a drag handle
// and ignores clicks and menu requests, otherwise a click asks to play and a button or right click
// opens the menu. The id of the game whose menu is open sits in one process-wide observable; its
// change repaints the cards, and each compares the id with its own to choose its colours. The
// rename and delete dialogs answer through futures.
const QColor red(0xDC, 0x26, 0x26);
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor grey(0x64, 0x74, 0x8B);
// The menu opens this far left of its button, so it stays over the card.
constexpr double MENU_SHIFT = 44;

struct ActionLook {
    AppIcon icon;
    QColor colour;
};

ActionLook lookOf(GameAction action)
{
    switch (action) {
    case GameAction::play:
        return { AppIcon::playArrow, QColor(0x16, 0xA3, 0x4A) };
    case GameAction::window:
        return { AppIcon::openInNew, QColor(0x25, 0x63, 0xEB) };
    case GameAction::stop:
        return { AppIcon::logout, QColor(0xEA, 0x58, 0x0C) };
    case GameAction::settings:
        return { AppIcon::tune, QColor(0x7C, 0x3A, 0xED) };
    case GameAction::rename:
        return { AppIcon::edit, QColor(0x08, 0x91, 0xB2) };
    case GameAction::duplicate:
        return { AppIcon::contentCopy, QColor(0x0D, 0x94, 0x88) };
    case GameAction::remove:
        return { AppIcon::deleteOutline, red };
    }
    // Reached only by a value outside the cases above.
    return { AppIcon::none, grey };
}

// Empty parts are left out together with their separator, while the size is always there: vendor
// "Abc" and version "1.2" give "Abc · v1.2 · " and the size, no vendor gives "v1.2 · " and the
// size.
QString infoLine(const GameRecord& game)
{
    QStringList parts;
    if (!game.vendor.isEmpty())
        parts.append(game.vendor);
    if (!game.version.isEmpty())
        parts.append(QStringLiteral("v") + game.version);
    parts.append(formatGameSize(game.sizeBytes));
    return parts.join(QStringLiteral(" · "));
}

// A label that cuts its one line with an ellipsis at whatever width it gets.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour)
        : m_text(text)
    {
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, colour);
        setPalette(palette);
        // Names come from the game's record, so markup characters in them are shown as they are
        // instead of being read as rich text.
        setTextFormat(Qt::PlainText);
        setMinimumWidth(1);
        // With the width hint ignored and a minimum of 1, a long name cannot widen the card, and
        // the text set in resizeEvent cannot change the width that it was cut for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Cuts from the full text, not from the label's current one, so characters come back when
        // the label grows.
        setText(fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
        QLabel::resizeEvent(event);
    }

private:
    QString m_text;
};

// A press on the handle starts the card's drag at once; the handle keeps
// the pointer until it is let go.
class DragHandle : public QLabel {
public:
    using Step = std::function<void(const QPoint&)>;
    DragHandle(Step onPress, Step onMove, Step onRelease)
        : m_onPress(std::move(onPress))
        , m_onMove(std::move(onMove))
        , m_onRelease(std::move(onRelease))
    {
        setText(iconText(AppIcon::dragIndicator));
        setFont(iconFont(24));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, currentTheme().muted);
        setPalette(palette);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        // Global positions, because positions relative to the handle would shift whenever the card
        // itself moves during the drag.
        m_onPress(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves also arrive while another button is held, and those must not drag the card.
        if (m_dragging)
            m_onMove(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go of another button during a drag does not end it.
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        // Cleared before the callback runs, so a move that arrives during it is no longer reported
        // as part of the drag.
        m_dragging = false;
        m_onRelease(event->globalPosition().toPoint());
    }

private:
    Step m_onPress, m_onMove, m_onRelease;
    bool m_dragging = false;
};

QWidget* chipRow(const GameRecord& game, const GameCardState& state)
{
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(6));
    const QString size = game.settings.autoSize
        ? QStringLiteral("Tự Động")
        : QStringLiteral("%1 × %2").arg(game.settings.width).arg(game.settings.height);
    row->addWidget(new StatusPill(size, grey, AppIcon::aspectRatio));
    // The flag alone is not enough: the pill is shown only for a game linked to a service game.
    if (game.planGameId && state.hasNewVersion)
        row->addWidget(new StatusPill(QStringLiteral("Có Bản Mới"), amber, AppIcon::upgrade));
    if (state.running)
        row->addWidget(new StatusPill(QStringLiteral("Đang Chạy"), currentTheme().primary, AppIcon::none, true));
    // The stretch takes the spare width, so the pills stay together at the left.
    row->addStretch(1);
    return chips;
}

} // namespace

// The list's order is the menu's order. With both flags false it has five entries; each flag adds
// one, and running also changes the label of the first.
QList<GameActionEntry> gameActions(bool mayOpenWindow, bool running)
{
    QList<GameActionEntry> entries;
    entries.append({ GameAction::play, running ? QStringLiteral("Vào Game") : QStringLiteral("Chơi") });
    if (mayOpenWindow)
        entries.append({ GameAction::window, QStringLiteral("Mở Cửa Sổ Riêng") });
    if (running)
        entries.append({ GameAction::stop, QStringLiteral("Thoát Game") });
    entries.append({ GameAction::settings, QStringLiteral("Cài Đặt Game") });
    entries.append({ GameAction::rename, QStringLiteral("Đổi Tên") });
    entries.append({ GameAction::duplicate, QStringLiteral("Nhân Bản") });
    entries.append({ GameAction::remove, QStringLiteral("Xóa") });
    return entries;
}

void ObservableText::set(std::optional<QString> value)
{
    // Setting the same value again emits nothing, which spares the cards a needless repaint.
    if (m_value == value)
        return;
    // Stored before the signal, because listeners read the value back when they are told of the
    // change.
    m_value = std::move(value);
    emit changed();
}

// None means that no card menu is open. As there is a single value, at most one game is marked at
// a time.
ObservableText& menuOpenGameId()
{
    static ObservableText* value = new ObservableText(); // lives as long as the process
    return *value;
}

GameCard::GameCard(GameRecord game, GameCardState state, QWidget* parent)
    : QWidget(parent)
    , m_game(std::move(game))
    , m_state(state)
{
    const AppTheme& theme = currentTheme();
    // Only the presence of a position matters here; its number is not read.
    const bool reordering = m_state.reorderPosition.has_value();
    setCursor(reordering ? Qt::ArrowCursor : Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(12), ipx(12), ipx(8), ipx(12));
    row->setSpacing(ipx(12));
    row->addWidget(new GameIcon(m_game.name, m_game.iconPng, 52), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(ipx(4));
    auto* title = new QHBoxLayout;
    title->setSpacing(ipx(6));
    // The label ignores its own width hint, so it relies on this stretch to get the width the pill
    // leaves over.
    title->addWidget(new ElidedLabel(m_game.name, appFont(16, 800), theme.text), 1);
    if (m_game.isSample)
        title->addWidget(new StatusPill(QStringLiteral("Mẫu"), theme.primary));
    column->addLayout(title);
    column->addWidget(new ElidedLabel(infoLine(m_game), appFont(13, 600), theme.muted));
    column->addWidget(chipRow(m_game, m_state));
    row->addLayout(column, 1);

    // A card has either the handle or the menu button, so the pointer to the other one must not be
    // relied on.
    if (reordering) {
        m_handle = new DragHandle([this](const QPoint& at) { emit dragStarted(this, at); },
            [this](const QPoint& at) { emit dragMoved(this, at); }, [this](const QPoint& at) { emit dragEnded(this, at); });
        row->addWidget(m_handle, 0, Qt::AlignVCenter);
    } else {
        auto* button = new AppButton(AppIcon::moreHoriz, QString(), [this] {
            // Read at click time, when the button has its final place: the menu starts at the
            // button's lower edge, 44 units left of its left edge.
            const QPoint below = m_menuButton->mapToGlobal(QPoint(-ipx(MENU_SHIFT), m_menuButton->height()));
            openMenuAt(below);
        }, ButtonPalette::neutral(), 36, QStringLiteral("Thao Tác"));
        m_menuButton = button;
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Both the card that loses the highlight and the one that gains it need a repaint, so each
    // card listens. With the card as receiver, the connection ends when the card is destroyed.
    connect(&menuOpenGameId(), &ObservableText::changed, this, qOverload<>(&QWidget::update));
}

bool GameCard::isHighlighted() const
{
    // None equals no id, so no card is highlighted while no menu is open.
    return menuOpenGameId().value() == m_game.id;
}

QMenu* GameCard::buildMenu()
{
    // The menu is a child of the card and is destroyed with it if the card goes first.
    auto* menu = new PopupMenu(this);
    const QList<GameActionEntry> entries = gameActions(m_state.mayOpenWindow, m_state.running);
    for (const GameActionEntry& entry : entries) {
        if (entry.action == GameAction::remove)
            menu->addDivider();
        const ActionLook look = lookOf(entry.action);
        QAction* item = menu->addEntry(entryTile(look.icon, look.colour), entry.label,
            entry.action == GameAction::remove ? EntryTone::destructive : EntryTone::plain);
        // A copy for the lambda, since entry refers into a local list that is gone by the time an
        // item is triggered.
        const GameAction action = entry.action;
        connect(item, &QAction::triggered, this, [this, action] { emit actionChosen(m_game.id, action); });
    }
    return menu;
}

void GameCard::openMenuAt(const QPoint& globalPosition)
{
    QMenu* menu = buildMenu();
    // Each opening builds a fresh menu from the card's state, so a closed one has no further use
    // and deletes itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menuOpenGameId().set(m_game.id);
    // Hiding covers both ways a menu ends, an entry chosen or the menu dismissed, so the highlight
    // goes in either case.
    connect(menu, &QMenu::aboutToHide, this, [] { menuOpenGameId().set(std::nullopt); });
    menu->popup(globalPosition);
}

void GameCard::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    const bool highlighted = isHighlighted();
    // The highlight is a tint of the primary colour, at 22 % in a dark theme and 10 % in a light
    // one, with the border in the full colour.
    paintRoundedBox(painter, rect(), 16, highlighted ? withAlpha(theme.primary, theme.dark ? 0.22 : 0.10) : theme.surface,
        highlighted ? theme.primary : theme.border);
}

void GameCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the card does nothing, so a press can be called off by dragging away.
    // While reordering, a click must not start the game.
    if (m_state.reorderPosition || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit playRequested(m_game.id);
}

void GameCard::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_state.reorderPosition)
        return;
    openMenuAt(event->globalPos());
}

// Answers the text exactly as typed, or none when the dialog is cancelled. It is neither trimmed
// nor checked, so the caller has to handle an empty or unchanged name.
QFuture<std::optional<QString>> showRenameGameDialog(QWidget* context, const QString& currentName)
{
    const AppTheme& theme = currentTheme();
    auto* dialog = new DialogSurface(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Đổi Tên Game"));
    dialog->setFixedWidth(ipx(CONFIRM_DIALOG_MAX_WIDTH));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(22), ipx(20), ipx(18));
    column->setSpacing(ipx(12));
    column->addWidget(themedLabel(QStringLiteral("Đổi Tên Game"), appFont(17, 800), theme.text, Qt::AlignCenter));
    auto* field = new QLineEdit(currentName);
    field->setObjectName(QStringLiteral("renameField"));
    field->setPlaceholderText(QStringLiteral("VD: KPAH Nick Chính"));
    field->setFont(appFont(14, 600));
    column->addWidget(field);
    // Shared by the save and finished handlers, which run after this function has returned. It
    // stays none unless save fills it.
    auto result = std::make_shared<std::optional<QString>>();
    const auto save = [dialog, field, result] {
        *result = field->text();
        // The text has to be stored first: accept() emits finished, whose handler reads the
        // result.
        dialog->accept();
    };
    // Enter in the field takes the same path as the save button.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, save);
    column->addWidget(dialogFooter(QStringLiteral("Hủy"), QStringLiteral("Lưu"), AppIcon::check, QColor(0x16, 0xA3, 0x4A),
        [dialog] { dialog->reject(); }, save));

    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answer = promise->future();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, result](int) {
        promise->addResult(*result);
        promise->finish();
    });
    dialog->open();
    field->setFocus();
    // With the whole name selected, typing replaces it at once.
    field->selectAll();
    return answer;
}

// Only asks the question; removing the game and its saved data is left to the caller.
QFuture<bool> confirmDeleteGame(QWidget* context, const QString& name)
{
    return confirmDialog(context, QStringLiteral("Xóa Game?"),
        QStringLiteral("Xóa \"") + name + QStringLiteral("\" Khỏi Thư Viện? Dữ Liệu Lưu Của Game Này Cũng Bị Xóa."),
        QStringLiteral("Xóa"), AppIcon::deleteForever, red, QStringLiteral("Hủy"));
}

} // namespace zrv::app
