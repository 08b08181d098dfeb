// app/library download games dialog.
#include "app/library/download_games_dialog.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/library/download_size.h"
#include "app/core/views/service_icon_view.h"
#include "app/service/web_links.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

namespace {

using namespace views;

// Turns taps on game rows into a set of chosen ids and hands that set back through a future. A tap
// on a row calls the dialog's toggle, which changes the set, finds the row again by its object
// name to set its tick, and rebuilds the footer so that label and action match the set.
// pickDownloadGames opens the dialog and returns at once; the future is answered when the dialog
// finishes, with the set if accepted and none otherwise.
constexpr double CONTENT_WIDTH = 400;
constexpr double LIST_MAX_HEIGHT = 360;

// One entry: check box, icon, name and size; a press anywhere toggles it.
class EntryRow : public QWidget {
public:
    EntryRow(AccountService& account, const AccountGame& entry, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent)
        , m_tapped(std::move(tapped))
    {
        const AppTheme& theme = currentTheme();
        // toggle finds the row by this name and casts it to EntryRow, so no other child widget of
        // the dialog may carry a game's id as its name.
        setObjectName(entry.id);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ipx(6), ipx(6), ipx(6), ipx(6));
        row->setSpacing(ipx(10));
        m_check = new QCheckBox(this);
        m_check->setFixedSize(ipx(22), ipx(22));
        // Presses pass through the box to the row, and it takes no focus, so a tick changes only
        // through setTicked. Otherwise a click on the box would flip it without changing the
        // chosen set.
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_check->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_check);
        row->addWidget(new ServiceIconView(serviceIcons(account), entry.iconUrl, entry.name, 40));
        auto* text = new QVBoxLayout;
        text->setSpacing(ipx(2));
        auto* name = themedLabel(QString(), appFont(14, 700), theme.text);
        // The name is cut once, to 400 - 110 = 290 units. Margins, check box, icon and gaps take 6
        // + 22 + 10 + 40 + 10 + 6 = 94 of the 400, which leaves 16 to spare.
        name->setText(QFontMetrics(name->font()).elidedText(entry.name, Qt::ElideRight, ipx(CONTENT_WIDTH - 110)));
        text->addWidget(name);
        // A size of 0, the default of an entry, gets no size line.
        if (entry.size > 0)
            text->addWidget(themedLabel(formatDownloadSize(entry.size), appFont(12, 500), theme.muted));
        row->addLayout(text, 1);
    }

    void setTicked(bool ticked) { m_check->setChecked(ticked); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A press that is dragged off the row and let go outside it does not count as a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
    QCheckBox* m_check;
};

} // namespace

DownloadGamesDialog::DownloadGamesDialog(AccountService& account, std::vector<AccountGame> entries, QWidget* parent)
    : DialogSurface(parent)
    , m_entries(std::move(entries))
    , m_column(new QVBoxLayout(this))
{
    const AppTheme& theme = currentTheme();
    setWindowTitle(QStringLiteral("Tải Game"));
    m_column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(18));
    m_column->setSpacing(ipx(10));
    m_column->addWidget(themedLabel(QStringLiteral("Tải Game"), appFont(17, 800), theme.text));
    m_column->addWidget(themedLabel(QStringLiteral("Chọn Game Muốn Tải"), appFont(13, 600), theme.muted));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(ipx(4));
    for (const AccountGame& entry : m_entries)
        rows->addWidget(new EntryRow(account, entry, [this, id = entry.id] { toggle(id); }, list));
    rows->addStretch(1);
    auto* scroller = new QScrollArea;
    scroller->setWidget(list);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroller->setMaximumHeight(ipx(LIST_MAX_HEIGHT));
    // The list must be filled before this, as its size hint sets the height: a short list shows
    // whole, a longer one stops at 360 units and scrolls.
    scroller->setMinimumHeight(std::min(list->sizeHint().height(), ipx(LIST_MAX_HEIGHT)));
    m_column->addWidget(scroller);
    m_column->addSpacing(ipx(6));
    rebuildFooter();
    setFixedWidth(ipx(CONTENT_WIDTH + 40));
}

void DownloadGamesDialog::toggle(const QString& serviceGameId)
{
    // remove() returns true when the id was in the set, so a second tap takes the game out again
    // and only a failed removal inserts it.
    if (!m_chosen.remove(serviceGameId))
        m_chosen.insert(serviceGameId);
    if (auto* row = findChild<QWidget*>(serviceGameId))
        static_cast<EntryRow*>(row)->setTicked(m_chosen.contains(serviceGameId));
    rebuildFooter();
}

QString DownloadGamesDialog::confirmLabel() const
{
    if (m_chosen.isEmpty())
        return QStringLiteral("Tải");
    return QStringLiteral("Tải %1 Game").arg(m_chosen.size());
}

void DownloadGamesDialog::rebuildFooter()
{
    // The footer's buttons take their label and action when made.
    delete m_footer;
    // Stays null while nothing is chosen, so the footer gets no action that could accept an empty
    // set.
    Action confirm = nullptr;
    if (!m_chosen.isEmpty())
        confirm = [this] { accept(); };
    m_footer = dialogFooter(QStringLiteral("Hủy"), confirmLabel(), AppIcon::download, currentTheme().primary,
        [this] { reject(); }, confirm);
    // Deleting the old footer also took it out of the layout, so the new one lands at the bottom
    // again.
    m_column->addWidget(m_footer);
}

QFuture<std::optional<QSet<QString>>> pickDownloadGames(
    QWidget* context, AccountService& account, std::vector<AccountGame> entries)
{
    auto* dialog = new DownloadGamesDialog(account, std::move(entries), context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto promise = std::make_shared<QPromise<std::optional<QSet<QString>>>>();
    promise->start();
    QFuture<std::optional<QSet<QString>>> answer = promise->future();
    // Accepting and rejecting both end here while the dialog still exists, so its chosen set can
    // be read.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QSet<QString>> chosen;
        if (result == QDialog::Accepted)
            chosen = dialog->chosen();
        promise->addResult(chosen);
        promise->finish();
    });
    // A dialog torn down with its window answers none, so no caller waits on.
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        // After a normal close the future is already finished and must not get a second result.
        // The handler uses only the promise, because the dialog's own members are gone by now.
        if (!promise->future().isFinished()) {
            promise->addResult(std::optional<QSet<QString>>());
            promise->finish();
        }
    });
    dialog->open();
    return answer;
}

} // namespace zrv::app
