// app/library library home: header, banner, list, reordering and the
// cards' actions.
#include "app/library/library_home.h"

#include "app/core/log.h"
#include "app/core/text_format.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/popup_menu.h"
#include "app/core/views/toast.h"
#include "app/library/library_maintenance.h"
#include "app/library/library_search.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Builds the page that lists the local games and carries out what the user picks on a card. Nearly
// every change, whether a store signal, an edit of the search text or a switch of mode, ends in
// rebuild(), which throws the list away and makes it again from the store, the sort and the search
// text. Cards report back through signals to runGameAction() and dropCard(). Game data changes
// only in the store, so the widgets hold nothing that has to survive a rebuild. Rename, duplicate
// and delete finish in continuations that may run after the page is gone.
constexpr double WIDE_HEADER = 480;
constexpr double CARD_GAP = 10;

// The search field: Escape clears it while it has focus.
class SearchField : public QLineEdit {
public:
    explicit SearchField(std::function<void()> onEscape)
        : m_onEscape(std::move(onEscape))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Returning here keeps Escape from the line edit and, as the event stays accepted, from
        // the parent widgets too.
        if (event->key() == Qt::Key_Escape) {
            m_onEscape();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_onEscape;
};

QColor tintedSurface()
{
    const AppTheme& theme = currentTheme();
    return withAlpha(theme.primary, theme.dark ? 0.16 : 0.08);
}

} // namespace

ObservableText& dismissedNotice()
{
    // Allocated once on first use and never deleted, so no destructor runs at exit while a banner
    // might still be connected to it.
    static ObservableText* value = new ObservableText(); // lives as long as the process
    return *value;
}

AppIcon noticeIconFor(const QString& name)
{
    // Names match exactly, letter case included: "gift" finds its icon, while "Gift" falls through
    // to the bell at the end.
    static const QList<QPair<QString, AppIcon>> icons = {
        { QStringLiteral("megaphone"), AppIcon::campaign },
        { QStringLiteral("gift"), AppIcon::cardGiftcard },
        { QStringLiteral("warning"), AppIcon::warning },
        { QStringLiteral("info"), AppIcon::infoOutline },
        { QStringLiteral("star"), AppIcon::star },
        { QStringLiteral("fire"), AppIcon::whatshot },
        { QStringLiteral("tool"), AppIcon::build },
        { QStringLiteral("update"), AppIcon::systemUpdate },
        { QStringLiteral("event"), AppIcon::event },
        { QStringLiteral("heart"), AppIcon::favorite },
        { QStringLiteral("game"), AppIcon::gamepad },
    };
    for (const auto& [known, icon] : icons) {
        if (name == known)
            return icon;
    }
    return AppIcon::notificationsActive;
}

// The text is trimmed once here, and that trimmed form is what gets shown, stored as dismissed and
// compared, so stray spaces around a notice cannot bring it back.
AnnouncementBanner::AnnouncementBanner(const QString& notice, const QString& iconName, QWidget* parent)
    : QWidget(parent)
    , m_text(notice.trimmed())
{
    const AppTheme& theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(14), ipx(10), ipx(8), ipx(10));
    row->setSpacing(ipx(10));
    row->addWidget(themedLabel(iconText(noticeIconFor(iconName)), iconFont(22), theme.primary), 0, Qt::AlignTop);
    QLabel* text = themedLabel(capitalizeWords(m_text), appFont(13, 600), theme.text, Qt::AlignLeft | Qt::AlignVCenter, true);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    // The button's handler holds its own copy of the text and so needs nothing from the banner
    // when it runs.
    const QString hidden = m_text;
    row->addWidget(new AppButton(AppIcon::close, QString(), [hidden] { dismissedNotice().set(hidden); },
                       ButtonPalette::neutral(), 32, QStringLiteral("Ẩn Thông Báo")),
        0, Qt::AlignTop);
    connect(&dismissedNotice(), &ObservableText::changed, this, &AnnouncementBanner::follow);
    // The signal only reports later changes. A banner made by a rebuild after its text was
    // dismissed has to check the current value itself, or it would appear again.
    follow();
}

void AnnouncementBanner::follow()
{
    // Only the last dismissed text is remembered: after A and then B are hidden, a banner with A
    // shows again.
    setVisible(!m_text.isEmpty() && dismissedNotice().value() != m_text);
}

void AnnouncementBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 14, tintedSurface(), withAlpha(currentTheme().primary, 0.35));
}

LibraryHome::LibraryHome(LibraryHomeDeps deps, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(ipx(16), ipx(14), ipx(16), 0);
    page->setSpacing(ipx(12));
    // The header comes first because it creates m_search, which rebuild() reads through
    // isSearching(). The content column must exist as well before the first rebuild.
    page->addWidget(buildHeader());
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Window and base are made transparent, and the viewport does not fill itself, so that the
    // background drawn by this page's paintEvent() shows behind the cards.
    QPalette clear = scroller->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroller->setPalette(clear);
    scroller->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, ipx(16));
    m_contentColumn->setSpacing(ipx(CARD_GAP));
    scroller->setWidget(m_content);
    page->addWidget(scroller, 1);

    connect(m_deps.store, &LibraryStore::gamesChanged, this, &LibraryHome::rebuild);
    if (m_deps.settings)
        connect(m_deps.settings, &SettingsStore::settingsChanged, this, &LibraryHome::rebuild);
    // These signals are known only as strings, so the connection is made by name at run time. That
    // needs rebuild() to stay a declared slot without parameters; arguments a signal carries are
    // dropped.
    for (const auto& [source, signal] : m_deps.changeSignals)
        connect(source, signal, this, SLOT(rebuild()));
    // No signal has fired yet, so the first list is built by hand.
    rebuild();
}

QWidget* LibraryHome::buildHeader()
{
    const AppTheme& theme = currentTheme();
    auto* header = new QWidget;
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);

    m_normalHeader = new QWidget;
    auto* row = new QHBoxLayout(m_normalHeader);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(8));
    m_search = new SearchField([this] { clearSearch(); });
    m_search->setPlaceholderText(QStringLiteral("Tìm Theo Tên Game"));
    m_search->setFont(appFont(14, 600));
    m_search->setMinimumHeight(ipx(40));
    // The two-string arg() call fills %1 and %2 in one step, and the later calls fill %3 to %5 in
    // order. The border is kept at one pixel or more in case scaling rounds it down to zero.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
                                .arg(theme.surface.name(), theme.text.name())
                                .arg(std::max(1, ipx(1)))
                                .arg(theme.border.name())
                                .arg(ipx(12)));
    QPalette placeholder = m_search->palette();
    placeholder.setColor(QPalette::PlaceholderText, theme.muted);
    m_search->setPalette(placeholder);
    auto* mark = themedLabel(iconText(AppIcon::search), iconFont(20), theme.muted, Qt::AlignCenter);
    // The magnifier is a child laid over the field, not part of a layout. It lets mouse clicks
    // through to the field, and the left text margin of 30 matches its right edge (6 + 24), so
    // typed text starts beside it.
    mark->setParent(m_search);
    mark->setGeometry(ipx(6), 0, ipx(24), ipx(40));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_search->setTextMargins(ipx(30), 0, ipx(32), 0);
    m_clearButton = new AppButton(AppIcon::close, QString(), [this] { clearSearch(); }, ButtonPalette::neutral(), 28,
        QStringLiteral("Xóa Tìm Kiếm"), m_search);
    m_clearButton->hide();
    // Typing, Escape and the clear button all arrive here, so the list follows the text from one
    // place. A text of spaces alone does not count as a search: the button stays hidden and the
    // whole list is shown.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_clearButton->setVisible(isSearching());
        m_clearButton->move(m_search->width() - m_clearButton->sizeHint().width() - ipx(6),
            (m_search->height() - m_clearButton->sizeHint().height()) / 2);
        rebuild();
    });
    row->addWidget(m_search, 1);
    const auto importJars = [this] {
        if (m_deps.importJars)
            m_deps.importJars();
    };
    // Two forms of the same button are made once, and resizeEvent() shows one of them according to
    // the window's width.
    m_addWide = new AppButton(AppIcon::add, QStringLiteral("Thêm"), importJars, ButtonPalette::green());
    m_addNarrow = new AppButton(AppIcon::add, QString(), importJars, ButtonPalette::green(), 40, QStringLiteral("Thêm Game"));
    row->addWidget(m_addWide);
    row->addWidget(m_addNarrow);
    row->addWidget(new AppButton(AppIcon::sort, QString(), [this] {
        QMenu* menu = buildSortMenu();
        // Each click builds a new menu with the page as its parent. Without deletion on close they
        // would pile up until the page itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(QCursor::pos());
    }, ButtonPalette::neutral(), 40, QStringLiteral("Sắp Xếp")));
    stack->addWidget(m_normalHeader);

    m_reorderHeader = new QWidget;
    auto* reorder = new QHBoxLayout(m_reorderHeader);
    reorder->setContentsMargins(0, 0, 0, 0);
    reorder->setSpacing(ipx(8));
    QLabel* hint = themedLabel(QStringLiteral("Kéo ☰ Để Đổi Thứ Tự"), appFont(14, 700), theme.muted);
    // Ignoring the label's width hint lets the text be squeezed on a narrow window, so it does not
    // force a minimum width on the page.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    reorder->addWidget(hint, 1);
    reorder->addWidget(new GradientButton(QStringLiteral("Xong"), [this] { leaveReorderMode(); }, AppIcon::check));
    stack->addWidget(m_reorderHeader);
    m_reorderHeader->hide();
    return header;
}

// Each call returns a new menu reflecting the sort in force at that moment; the page is its
// parent. Without a settings store the fixed order is the one ticked.
QMenu* LibraryHome::buildSortMenu()
{
    const AppTheme& theme = currentTheme();
    auto* menu = new PopupMenu(this);
    const LibrarySort current = m_deps.settings ? m_deps.settings->settings().librarySort : LibrarySort::fixed;
    const QList<QPair<QString, LibrarySort>> sorts = {
        { QStringLiteral("Thứ Tự Mặc Định"), LibrarySort::fixed },
        { QStringLiteral("Tên A → Z"), LibrarySort::name },
        { QStringLiteral("Mở Gần Đây"), LibrarySort::recent },
    };
    for (const auto& [label, sort] : sorts) {
        const bool checked = sort == current;
        QAction* item = menu->addEntry(checked ? entryGlyph(AppIcon::radioChecked, theme.primary)
                                               : entryGlyph(AppIcon::radioUnchecked, theme.muted),
            label);
        item->setCheckable(true);
        item->setChecked(checked);
        // A plain copy is taken because a structured binding cannot be captured by a lambda in
        // C++17, and the list it refers to is gone when the entry is triggered.
        const LibrarySort chosen = sort;
        connect(item, &QAction::triggered, this, [this, chosen] { chooseSort(chosen); });
    }
    menu->addDivider();
    QAction* manual = menu->addEntry(entryGlyph(AppIcon::swapVert, theme.text), QStringLiteral("Sắp Xếp Tay"));
    connect(manual, &QAction::triggered, this, [this] { enterReorderMode(); });
    return menu;
}

// Does not rebuild by itself: the list follows through the settingsChanged connection. Without a
// settings store the choice is ignored.
void LibraryHome::chooseSort(LibrarySort sort)
{
    if (m_deps.settings)
        m_deps.settings->setLibrarySort(sort);
}

// Dragging works with card positions, so the cards must be the whole library in its fixed order:
// the search is emptied and the sort set to fixed before the mode begins. The sort choice is
// really changed in the settings, and leaveReorderMode() does not put the earlier one back.
void LibraryHome::enterReorderMode()
{
    clearSearch();
    chooseSort(LibrarySort::fixed);
    m_reordering = true;
    m_normalHeader->hide();
    m_reorderHeader->show();
    rebuild();
}

void LibraryHome::leaveReorderMode()
{
    m_reordering = false;
    m_reorderHeader->hide();
    m_normalHeader->show();
    rebuild();
}

void LibraryHome::clearSearch()
{
    // Emits textChanged, and so rebuilds, only when there was text to remove.
    m_search->clear();
}

void LibraryHome::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), currentTheme().background);
}

void LibraryHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The top-level window is measured, not this page. A width of exactly the scaled 480 already
    // counts as wide.
    const bool wide = window()->width() >= ipx(WIDE_HEADER);
    m_addWide->setVisible(wide);
    m_addNarrow->setVisible(!wide);
    m_clearButton->move(m_search->width() - m_clearButton->sizeHint().width() - ipx(6),
        (m_search->height() - m_clearButton->sizeHint().height()) / 2);
}

// Empties the column and fills it again: announcement, account bar, then either an empty state or
// the cards. The first two are left out while searching or reordering.
void LibraryHome::rebuild()
{
    while (QLayoutItem* item = m_contentColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A rebuild can start inside a handler of one of these very widgets, such as the
            // button that clears the search, so deleting at once would destroy the sender while it
            // is still running. Hiding takes it off the screen until the event loop deletes it.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are
        // released separately. The stretch at the end has no widget and needs only this.
        delete item;
    }
    // The old cards are about to be deleted, so their pointers must not stay in the list.
    m_cards.clear();
    // Reordering forces the fixed order here as well, whatever the settings say at this moment.
    const LibrarySort sort = m_reordering || !m_deps.settings ? LibrarySort::fixed : m_deps.settings->settings().librarySort;
    m_shown.clear();
    for (const GameRecord& game : sortGames(m_deps.store->games(), sort)) {
        if (!isSearching() || matchesSearch(game, m_search->text()))
            m_shown.append(game);
    }
    if (!m_reordering && !isSearching() && m_deps.notice) {
        const auto [text, icon] = m_deps.notice();
        // "bell" is not in the table of noticeIconFor(), so it ends at that function's default
        // icon like any unknown name.
        m_contentColumn->addWidget(new AnnouncementBanner(text, icon.isEmpty() ? QStringLiteral("bell") : icon));
    }
    if (!m_reordering && !isSearching() && m_deps.accountGamesBar) {
        // The callback may return null, in which case no bar is added.
        if (QWidget* bar = m_deps.accountGamesBar())
            m_contentColumn->addWidget(bar);
    }
    // The store is tested before the filtered list: with no games at all, a search for "abc" still
    // gets the import prompt and not the "not found" text.
    if (m_deps.store->games().isEmpty()) {
        auto* state = new EmptyState(AppIcon::gamepad, QStringLiteral("Chưa Có Game Nào"),
            QStringLiteral("Bấm Nhập File Jar Để Thêm Game Java Đầu Tiên"),
            new GradientButton(QStringLiteral("Nhập File Jar"), [this] {
                if (m_deps.importJars)
                    m_deps.importJars();
            }, AppIcon::add));
        state->setMinimumHeight(ipx(320));
        m_contentColumn->addWidget(state);
    } else if (m_shown.isEmpty()) {
        auto* state = new EmptyState(AppIcon::searchOff, QStringLiteral("Không Tìm Thấy Game"),
            QStringLiteral("Thử Gõ Tên Khác — Không Cần Gõ Dấu"),
            new AppButton(AppIcon::apps, QStringLiteral("Xem Tất Cả"), [this] { clearSearch(); }, ButtonPalette::green()));
        state->setMinimumHeight(ipx(320));
        m_contentColumn->addWidget(state);
    } else {
        for (int i = 0; i < m_shown.size(); ++i) {
            const GameRecord& game = m_shown[i];
            GameCardState state;
            // A callback that is not installed counts as "no" for each of these three flags.
            state.running = m_deps.isRunning && m_deps.isRunning(game.id);
            state.mayOpenWindow = m_deps.mayOpenWindow && m_deps.mayOpenWindow(game.id);
            state.hasNewVersion = m_deps.hasNewVersion && m_deps.hasNewVersion(game);
            // Set only in this mode; otherwise the position keeps its default.
            if (m_reordering)
                state.reorderPosition = i;
            auto* card = new GameCard(game, state);
            // The captured card is also the sender, so the pointer is valid whenever this runs.
            connect(card, &GameCard::playRequested, this, [this, card](const QString& id) { runGameAction(id, GameAction::play, card); });
            connect(card, &GameCard::actionChosen, this, [this, card](const QString& id, GameAction action) {
                runGameAction(id, action, card);
            });
            connect(card, &GameCard::dragEnded, this, &LibraryHome::dropCard);
            m_contentColumn->addWidget(card);
            m_cards.append(card);
        }
    }
    // Takes up the spare height so that a short list stays at the top.
    m_contentColumn->addStretch(1);
}

void LibraryHome::dropCard(GameCard* card, const QPoint& globalPosition)
{
    const int from = static_cast<int>(m_cards.indexOf(card));
    // A card that a rebuild has already replaced is no longer in the list, and its drop is
    // ignored.
    if (from < 0)
        return;
    // The slot under the pointer, counted in the list as it stands: a card
    // dropped lower lands where it was dropped.
    int to = 0;
    // Cards run from top to bottom, so the last one whose top edge is at or above the pointer
    // wins. With tops at 100, 190 and 280, a drop at 200 gives 1, one at 50 stays at 0 and one at
    // 500 gives 2.
    for (int i = 0; i < m_cards.size(); ++i) {
        const QPoint top = m_cards[i]->mapToGlobal(QPoint(0, 0));
        if (globalPosition.y() >= top.y())
            to = i;
    }
    moveGame(*m_deps.store, from, to);
}

void LibraryHome::runGameAction(const QString& gameId, GameAction action, QWidget* card)
{
    // The game is looked up again by id, since it may have been removed after the card or its menu
    // was made.
    const std::optional<GameRecord> game = m_deps.store->findGame(gameId);
    if (!game)
        return;
    // Dialogs and tasks below finish later, when the page may be gone, so they check this guarded
    // pointer before touching it. The store is captured as a raw pointer and must outlive them.
    QPointer<LibraryHome> self(this);
    LibraryStore* store = m_deps.store;
    switch (action) {
    case GameAction::play:
        if (m_deps.play)
            m_deps.play(*game, card);
        return;
    case GameAction::window:
        if (m_deps.openWindow)
            m_deps.openWindow(*game, card);
        return;
    case GameAction::stop:
        if (m_deps.stop)
            m_deps.stop(*game);
        return;
    case GameAction::settings:
        if (m_deps.openSettings)
            m_deps.openSettings(*game);
        return;
    case GameAction::rename:
        showRenameGameDialog(this, game->name).then([store, gameId](std::optional<QString> name) {
            // A cancelled dialog gives no name, and a blank one such as "  " is refused too; in
            // both cases the old name stays.
            if (name && !name->trimmed().isEmpty())
                store->renameGame(gameId, *name);
        });
        return;
    case GameAction::duplicate:
        // The continuation takes the future and not its value: with a value parameter it would be
        // skipped on failure, and the error would never reach the catch below.
        duplicateGame(*store, gameId).then([self](QFuture<std::optional<GameRecord>> done) {
            try {
                const std::optional<GameRecord> copy = QFuture<std::optional<GameRecord>>(done).result();
                // Only the toast depends on the page being alive and visible.
                if (copy && self && self->shown())
                    showToast(self, QStringLiteral("Đã Nhân Bản: ") + copy->name);
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Nhân bản game"), QString::fromUtf8(error.what()));
            }
        });
        return;
    case GameAction::remove: {
        // Falls back to the plain stop, which may be unset as well; then a finished task stands in
        // and the delete goes straight on.
        const auto stop = m_deps.stopForDelete ? m_deps.stopForDelete : m_deps.stop;
        // Copied because the confirmation is answered after this function has returned.
        const GameRecord doomed = *game;
        confirmDeleteGame(this, game->name).then([self, store, stop, doomed](bool confirmed) {
            if (!confirmed)
                return;
            QFuture<void> stopped = stop ? stop(doomed) : readyTask();
            stopped.then([self, store, id = doomed.id](QFuture<void> done) {
                try {
                    // The task has already finished, so this does not block; it is called to
                    // rethrow a stored error.
                    QFuture<void>(done).waitForFinished();
                } catch (const std::exception& error) {
                    // A separate window that did not close keeps its game.
                    logFailure(QStringLiteral("Đóng game trước khi xóa"), QString::fromUtf8(error.what()));
                    if (self && self->shown())
                        showToast(self, QStringLiteral("Chưa Đóng Được Cửa Sổ Game — Thử Lại Sau"), TOAST_MS, ToastType::error);
                    return;
                }
                // Reached only after the stop succeeded, and uses the store alone, so the delete
                // completes even if the page has been closed meanwhile.
                removeGame(*store, id);
            });
        });
        return;
    }
    }
}

} // namespace zrv::app
