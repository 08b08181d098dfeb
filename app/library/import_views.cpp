// app/library import views: the overwrite dialog's states and rows, and the
// import toast.
#include "app/library/import_views.h"

#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/toast.h"
#include "app/library/import_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Asks what to do with an imported file that matches library games, and words the toast that sums
// up an import. The dialog's state is m_picking and m_selected; setPicking and select change them
// and call rebuild, which replaces the whole body instead of updating widgets. A choice runs
// through answer, which stores it, emits answered and closes the dialog, while a rejected dialog
// emits answered with the kind none. showOverwriteDialog turns that signal, or the dialog's
// destruction, into the one result of its future. The toast functions stand apart:
// importResultToast decides text and kind, showImportResult displays them.
const QColor amber(0xF5, 0x9E, 0x0B);
constexpr double LIST_MAX_HEIGHT = 480;

// One candidate while picking: icon, name, MIDlet name, size and last play;
// tinted with a filled radio mark when selected.
class CandidateRow : public QWidget {
public:
    // The selected state is fixed for the row's life: a tap makes the dialog build new rows, so
    // nothing here has to be repainted in another state.
    CandidateRow(const GameRecord& game, const DateTime& now, bool selected, std::function<void()> onTap)
        : m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        const AppTheme& theme = currentTheme();
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ipx(10), ipx(8), ipx(10), ipx(8));
        row->setSpacing(ipx(10));
        row->addWidget(new GameIcon(game.name, game.iconPng, 38));
        auto* text = new QVBoxLayout;
        text->setSpacing(ipx(1));
        // The name is user data, so it is shown as plain text; otherwise QLabel could take a name
        // with tags for rich text.
        QLabel* name = themedLabel(game.name, appFont(14, 800), theme.text);
        name->setTextFormat(Qt::PlainText);
        text->addWidget(name);
        const QString midlet = game.midletName.trimmed();
        if (!midlet.isEmpty())
            text->addWidget(themedLabel(midlet, appFont(11, 500), theme.muted));
        text->addWidget(themedLabel(formatGameSize(game.sizeBytes) + QStringLiteral(" · ") + timeAgoText(game.lastPlayedAt, now),
            appFont(11, 600), theme.muted));
        row->addLayout(text, 1);
        QLabel* mark = themedLabel(iconText(selected ? AppIcon::radioChecked : AppIcon::radioUnchecked), iconFont(20),
            selected ? amber : theme.muted);
        row->addWidget(mark);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintRoundedBox(painter, rect(), 12, m_selected ? withAlpha(amber, 0.14) : currentTheme().background,
            m_selected ? amber : currentTheme().border);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release, and only while the pointer is still over the row, so a press can be
        // taken back by dragging off it. The callback rebuilds the dialog, which hides this row
        // and deletes it later, so the row outlives this call.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace

OverwriteDialog::OverwriteDialog(QList<GameRecord> candidates, DateTime now, QWidget* parent)
    : DialogSurface(parent)
    , m_candidates(std::move(candidates))
    , m_now(now)
{
    setFixedWidth(ipx(OVERWRITE_DIALOG_MAX_WIDTH));
    // The outer layout lasts as long as the dialog and must exist before rebuild, which adds each
    // new body to it through layout().
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Escape and closing come through rejected; the buttons answer themselves.
    connect(this, &QDialog::rejected, this, [this] {
        // A stored choice has already been sent by answer, so only a dialog without one reports
        // none here. The cancel button takes this road too, through reject.
        if (m_choice.kind == OverwriteChoice::Kind::none)
            emit answered(m_choice);
    });
    rebuild();
}

QString OverwriteDialog::titleText() const
{
    return m_picking ? QStringLiteral("Chọn Bản Ghi Đè") : QStringLiteral("Tên Này Đã Tồn Tại");
}

QString OverwriteDialog::messageText() const
{
    if (m_picking)
        return QStringLiteral("Chọn Game Sẽ Bị Ghi Đè — Giữ Dữ Liệu Lưu, Cài Đặt Của Game Đó.");
    // A single candidate can be named, and its overwrite button answers at once; several are only
    // counted, since the user still has to pick one.
    if (m_candidates.size() == 1) {
        return QStringLiteral("Kho Đã Có \"") + m_candidates.first().name
            + QStringLiteral("\" Cùng Tên Game. Bạn Muốn Tạo Mới Hay Ghi Đè File Cũ?\n\nGhi Đè: Giữ Dữ Liệu Lưu, Cài Đặt "
                             "Của Game Cũ. Tạo Mới: Thêm Game Riêng, Dữ Liệu Riêng.");
    }
    return QStringLiteral("Kho Đã Có ") + QString::number(m_candidates.size())
        + QStringLiteral(" Game Cùng Tên. Bạn Muốn Tạo Mới Hay Chọn Bản Để Ghi Đè?\n\nGhi Đè: Giữ Dữ Liệu Lưu, Cài Đặt Của "
                         "Game Được Chọn. Tạo Mới: Thêm Game Riêng, Dữ Liệu Riêng.");
}

void OverwriteDialog::rebuild()
{
    // The old body may hold the button being clicked: it goes on a later turn.
    if (m_body) {
        // Until its deferred deletion the old body is still in the layout. Layouts leave hidden
        // widgets out, so hiding it keeps two bodies from being laid out together.
        m_body->hide();
        m_body->deleteLater();
    }
    // These pointers lead into the old body, so they are dropped before it dies; addPickingList
    // sets them again, and in the question state they stay empty and null.
    m_rows.clear();
    m_overwriteButton = nullptr;
    const AppTheme& theme = currentTheme();
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(ipx(20), ipx(22), ipx(20), ipx(18));
    column->setSpacing(ipx(10));
    column->addWidget(new IconTile(AppIcon::contentCopy, amber, 52), 0, Qt::AlignHCenter);
    column->addWidget(themedLabel(titleText(), appFont(17, 800), theme.text, Qt::AlignCenter, true));
    QLabel* message = themedLabel(messageText(), appFont(13, 500), theme.muted, Qt::AlignCenter, true);
    // The message can quote a game's name, which must not be read as markup.
    message->setTextFormat(Qt::PlainText);
    column->addWidget(message);
    if (m_picking)
        addPickingList(column);
    else
        addQuestionButtons(column);
    layout()->addWidget(m_body);
    setWindowTitle(titleText());
    adjustSize();
}

void OverwriteDialog::addQuestionButtons(QVBoxLayout* column)
{
    column->addSpacing(ipx(6));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ipx(10));
    buttons->addWidget(new AppButton(AppIcon::none, QStringLiteral("Tạo Mới"),
                           [this] { answer({ OverwriteChoice::Kind::createNew, {} }); }, ButtonPalette::green()),
        1);
    if (m_candidates.size() == 1) {
        // The id is copied into the handler, so the answer does not depend on a position in the
        // candidate list.
        const QString only = m_candidates.first().id;
        buttons->addWidget(new GradientButton(QStringLiteral("Ghi Đè"),
                               [this, only] { answer({ OverwriteChoice::Kind::overwrite, only }); }, AppIcon::none,
                               false, amber),
            1);
    } else {
        buttons->addWidget(
            new GradientButton(QStringLiteral("Chọn Bản Ghi Đè"), [this] { setPicking(true); }, AppIcon::none, false, amber),
            1);
    }
    column->addLayout(buttons);
    column->addWidget(new AppButton(AppIcon::none, QStringLiteral("Hủy"), [this] { reject(); }, ButtonPalette::neutral()));
}

void OverwriteDialog::addPickingList(QVBoxLayout* column)
{
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(ipx(8));
    for (int i = 0; i < m_candidates.size(); ++i) {
        // An empty m_selected equals no index, so at first no row is marked. The captured i stays
        // valid because the candidates do not change after construction.
        auto* row = new CandidateRow(m_candidates[i], m_now, m_selected == i, [this, i] { select(i); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    auto* scroller = new QScrollArea;
    scroller->setWidget(list);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setStyleSheet(QStringLiteral("background: transparent;"));
    // A short list gets just the height it needs, without blank space below; a longer one stops at
    // the scaled limit and scrolls.
    scroller->setFixedHeight(std::min(list->sizeHint().height(), ipx(LIST_MAX_HEIGHT)));
    column->addWidget(scroller);
    column->addSpacing(ipx(6));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ipx(10));
    buttons->addWidget(
        new AppButton(AppIcon::arrowBack, QStringLiteral("Quay Lại"), [this] { setPicking(false); }, ButtonPalette::neutral()),
        1);
    Action overwrite;
    // Without a selection the action stays empty, so the button has no game to answer with; select
    // rebuilds the list and thereby creates a button bound to the chosen id.
    if (m_selected) {
        const QString chosen = m_candidates[*m_selected].id;
        overwrite = [this, chosen] { answer({ OverwriteChoice::Kind::overwrite, chosen }); };
    }
    m_overwriteButton = new GradientButton(QStringLiteral("Ghi Đè"), overwrite, AppIcon::none, false, amber);
    buttons->addWidget(m_overwriteButton, 1);
    column->addLayout(buttons);
}

void OverwriteDialog::setPicking(bool picking)
{
    m_picking = picking;
    // Cleared in both directions: after going back and picking again, no earlier selection is
    // still in force.
    m_selected.reset();
    rebuild();
}

void OverwriteDialog::select(int index)
{
    m_selected = index;
    rebuild();
}

void OverwriteDialog::answer(OverwriteChoice choice)
{
    // The choice is stored and sent before accept closes the dialog. The future is thus finished
    // by the time the dialog is destroyed, and the destroyed handler adds no second result.
    m_choice = std::move(choice);
    emit answered(m_choice);
    accept();
}

QFuture<OverwriteChoice> showOverwriteDialog(QWidget* context, const QList<GameRecord>& candidates)
{
    // One moment is taken for the whole dialog, so its rows measure their times ago from the same
    // point even after rebuilds. With a context, its window becomes the parent and takes the
    // dialog down with it.
    auto* dialog = new OverwriteDialog(candidates, DateTime::now(), context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Two handlers need the promise and a QPromise cannot be copied, so they share it; it lives
    // until the connections are gone.
    auto promise = std::make_shared<QPromise<OverwriteChoice>>();
    promise->start();
    QFuture<OverwriteChoice> answer = promise->future();
    QObject::connect(dialog, &OverwriteDialog::answered, dialog, [promise](const OverwriteChoice& choice) {
        promise->addResult(choice);
        promise->finish();
    });
    // Torn down without an answer (its window closed): none.
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        // Closing deletes the dialog after a normal answer as well, so this runs each time and
        // must first check whether the result is already there.
        if (!promise->future().isFinished()) {
            promise->addResult(OverwriteChoice {});
            promise->finish();
        }
    });
    // open returns at once; the caller goes on with the future while the dialog waits for the
    // user.
    dialog->open();
    return answer;
}

std::optional<ImportToast> importResultToast(int added, const QStringList& failures, int replaced)
{
    // An import whose files were all skipped has nothing to report. With added 2, replaced 1 and
    // one failure, the text has three parts joined by " · " and the kind is warning.
    if (added == 0 && replaced == 0 && failures.isEmpty())
        return std::nullopt;
    QStringList parts;
    if (added > 0)
        parts.append(QStringLiteral("Đã Thêm %1 Game").arg(added));
    if (replaced > 0)
        parts.append(QStringLiteral("Đã Ghi Đè %1 Game").arg(replaced));
    // The count covers all failures but only the first text is shown. That text is joined on after
    // arg, so a "%1" inside it stays as it is.
    if (!failures.isEmpty())
        parts.append(QStringLiteral("Lỗi %1 File — ").arg(failures.size()) + failures.first());
    ToastType type = ToastType::success;
    // Failures alone make an error; failures next to at least one added or replaced game make a
    // warning.
    if (!failures.isEmpty())
        type = added == 0 && replaced == 0 ? ToastType::error : ToastType::warning;
    return ImportToast { parts.join(QStringLiteral(" · ")), type };
}

void showImportResult(QWidget* context, int added, const QStringList& failures, int replaced)
{
    if (const std::optional<ImportToast> toast = importResultToast(added, failures, replaced))
        showToast(context, toast->text, TOAST_MS, toast->type);
}

} // namespace zrv::app
