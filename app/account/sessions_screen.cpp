// app/account sessions screen.
#include "app/account/sessions_screen.h"

#include "app/account/account_texts.h"
#include "app/account/session_texts.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/headers.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Draws the account's sessions and runs the sign-outs. The last loaded list, the last load error
// and the busy flag decide what is on the page, and rebuild() draws it all anew from them after
// each load and busy change. A sign-out goes from the confirm dialog to busy, the service call, a
// toast and a reload, and busy ends only after that. Answers come back through continuations bound
// to the screen with whileAlive, so each works on the screen pointer it is handed.
const QColor CURRENT_GREEN(0x16, 0xA3, 0x4A);
const QColor OTHER_PURPLE(0x7C, 0x3A, 0xED);
const QColor DANGER_RED(0xDC, 0x26, 0x26);

// One session: its tile, the label (and the "Máy Này" tag), the line, and
// the sign-out button when one is given.
QWidget* sessionRow(const LoginSession& session, const QColor& colour, const QString& line, QWidget* action)
{
    const AppTheme& theme = currentTheme();
    auto* widget = new QWidget;
    // The session id as object name lets a single row be looked up among the page's children.
    widget->setObjectName(session.id);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, ipx(6), 0, ipx(6));
    row->setSpacing(ipx(12));
    row->addWidget(new IconTile(sessionIcon(session.userAgent), colour, 34));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    auto* title = new QHBoxLayout;
    title->setSpacing(ipx(6));
    // The stretch gives the label the spare width, so a long name is elided while the pill beside
    // it keeps its size.
    title->addWidget(elidedLabel(sessionClientText(session.userAgent, session.deviceName), appFont(14, 700),
                         session.active ? theme.text : theme.muted),
        1);
    if (session.current)
        title->addWidget(new StatusPill(QStringLiteral("Máy Này"), CURRENT_GREEN));
    texts->addLayout(title);
    texts->addWidget(elidedLabel(line, appFont(12, 500), theme.muted));
    row->addLayout(texts, 1);
    // Null for this machine's own session and for ended ones, which have nothing to sign out here.
    if (action)
        row->addWidget(action);
    return widget;
}

// The same text as the row's title, so the dialog and the toast name the session as the list does.
QString sessionLabel(const LoginSession& session)
{
    return sessionClientText(session.userAgent, session.deviceName);
}

} // namespace

SessionsScreen::SessionsScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Phiên Đăng Nhập"), 560, parent)
    , m_account(account)
{
    // Pulling stays available while a sign-out runs.
    setRefresh([this] { return loadSessions(); });
    // Drawn before the load starts: with neither a list nor an error yet, this shows the progress
    // ring.
    rebuild();
    loadSessions();
}

std::optional<QString> SessionsScreen::bannerText() const
{
    // A list already held outranks a later load error, so a failed refresh leaves the rows in view
    // without a banner.
    if (m_sessions || !m_loadError)
        return std::nullopt;
    return apiErrorText(m_loadError);
}

QFuture<void> SessionsScreen::loadSessions()
{
    // The continuation takes the future itself, not its value, so that it also runs on failure and
    // can keep the exception.
    return m_account.fetchLoginSessions().then(continuationContext(),
        whileAlive<QFuture<std::vector<LoginSession>>>(this, [](SessionsScreen* self, QFuture<std::vector<LoginSession>> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_loadError = failure;
            } else {
                // This replaces the vector, so pointers to the old sessions die here; rebuild()
                // below makes new ones.
                self->m_sessions = done.result();
                self->m_loadError = nullptr;
            }
            self->rebuild();
        }));
}

void SessionsScreen::rebuild()
{
    clearContent();
    if (!m_sessions) {
        if (m_loadError) {
            // There is no list and there is an error at this point, so bannerText() has a value to
            // dereference.
            content()->addWidget(new ErrorBox(*bannerText()));
            // Retrying does not clear the stored error, so this box stays until the new answer
            // arrives.
            content()->addWidget(new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [this] { loadSessions(); },
                                     ButtonPalette::green(), 36),
                0, Qt::AlignLeft);
        } else {
            content()->addWidget(new ProgressRing, 0, Qt::AlignHCenter);
        }
        return;
    }
    std::vector<const LoginSession*> active;
    std::vector<const LoginSession*> ended;
    // Splits the list without copying and keeps the service's order within each group. The
    // pointers lead into m_sessions and are good only for this rebuild.
    for (const LoginSession& session : *m_sessions)
        (session.active ? active : ended).push_back(&session);
    content()->addWidget(activeCard(active));
    // Counts active sessions without the current one: with three active, this machine among them,
    // the button says 2 while the card's title says 3. At zero there is no button.
    const auto others = std::count_if(active.begin(), active.end(), [](const LoginSession* session) { return !session->current; });
    if (others > 0) {
        auto* all = new AppButton(AppIcon::logout, QStringLiteral("Đăng Xuất %1 Máy Khác").arg(others),
            isBusy() ? Action() : Action([this] { signOutOtherSessions(); }), ButtonPalette::red(), 40);
        all->setObjectName(QStringLiteral("signOutOthers"));
        content()->addWidget(all);
    }
    if (!ended.empty())
        content()->addWidget(endedCard(ended));
}

QWidget* SessionsScreen::activeCard(const std::vector<const LoginSession*>& active)
{
    auto* card = new SectionCard(QStringLiteral("Đang Đăng Nhập · %1 Máy").arg(active.size()), AppIcon::devices);
    // Read once, so that all rows measure their age from the same moment.
    const DateTime now = m_account.now();
    for (const LoginSession* session : active) {
        QWidget* signOut = nullptr;
        if (!session->current) {
            // The button's action keeps its own copy, because a reload replaces the sessions the
            // pointer leads to.
            const LoginSession copy = *session;
            signOut = new AppButton(AppIcon::logout, QString(), isBusy() ? Action() : Action([this, copy] { signOutSession(copy); }),
                ButtonPalette::red(), 32, QStringLiteral("Đăng Xuất Máy Này"));
        }
        card->addRow(sessionRow(*session, session->current ? CURRENT_GREEN : OTHER_PURPLE, sessionActiveLine(*session, now), signOut));
    }
    return card;
}

QWidget* SessionsScreen::endedCard(const std::vector<const LoginSession*>& ended)
{
    auto* card = new SectionCard(QStringLiteral("Đã Đăng Xuất · 30 Ngày Gần Đây"), AppIcon::history, currentTheme().muted);
    const DateTime now = m_account.now();
    // No date is checked here: the card shows each ended session the service listed.
    for (const LoginSession* session : ended)
        card->addRow(sessionRow(*session, currentTheme().muted, sessionEndedLine(*session, now), nullptr));
    return card;
}

void SessionsScreen::signOutSession(const LoginSession& session)
{
    if (isBusy())
        return;
    // Taken before the dialog opens, since the caller's session may be gone by the time of the
    // answer; the continuations hold only the id and this text.
    const QString label = sessionLabel(session);
    confirmDialog(this, QStringLiteral("Đăng Xuất Máy Này?"), label + QStringLiteral(" Sẽ Phải Đăng Nhập Lại."),
        QStringLiteral("Đăng Xuất"), AppIcon::logout, DANGER_RED, QStringLiteral("Hủy"))
        .then(continuationContext(), whileAlive<bool>(this, [id = session.id, label](SessionsScreen* self, bool confirmed) {
            // Busy is checked again because the dialog does not block: another sign-out may have
            // started while it was open.
            if (!confirmed || self->isBusy())
                return;
            self->setBusy(true);
            self->m_account.revokeSession(id).then(continuationContext(),
                whileAlive<QFuture<void>>(self, [label](SessionsScreen* screen, QFuture<void> done) {
                    if (const std::exception_ptr failure = taskFailure(done)) {
                        showToast(screen, apiErrorText(failure), TOAST_MS, ToastType::error);
                        // The reload that normally ends busy is skipped on this path, so it has to
                        // be cleared here.
                        screen->setBusy(false);
                        return;
                    }
                    showToast(screen, QStringLiteral("Đã Đăng Xuất ") + label);
                    // Busy lasts until the fresh list is in, so the row just signed out cannot be
                    // pressed again.
                    screen->reloadThenIdle();
                }));
        }));
}

void SessionsScreen::signOutOtherSessions()
{
    if (isBusy())
        return;
    confirmDialog(this, QStringLiteral("Đăng Xuất Các Máy Khác?"),
        QStringLiteral("Mọi Máy Khác (Web + App) Sẽ Phải Đăng Nhập Lại. Máy Này Giữ Nguyên."), QStringLiteral("Đăng Xuất"),
        AppIcon::logout, DANGER_RED, QStringLiteral("Hủy"))
        .then(continuationContext(), whileAlive<bool>(this, [](SessionsScreen* self, bool confirmed) {
            // The same second check as for one session, made after the dialog's answer.
            if (!confirmed || self->isBusy())
                return;
            self->setBusy(true);
            // The service works on a fresh list, not on the one shown; a
            // failure part way keeps what it ended and reloads nothing.
            self->m_account.revokeOtherSessions().then(continuationContext(),
                whileAlive<QFuture<int>>(self, [](SessionsScreen* screen, QFuture<int> done) {
                    if (const std::exception_ptr failure = taskFailure(done)) {
                        showToast(screen, apiErrorText(failure), TOAST_MS, ToastType::error);
                        screen->setBusy(false);
                        return;
                    }
                    // The number is what the service reports as ended, which can differ from the
                    // one on the button.
                    showToast(screen, QStringLiteral("Đã Đăng Xuất %1 Máy Khác").arg(done.result()));
                    screen->reloadThenIdle();
                }));
        }));
}

void SessionsScreen::reloadThenIdle()
{
    // The load's own continuation has already kept a failure, so the outcome is ignored and busy
    // ends either way; after a failed reload the earlier list stays.
    loadSessions().then(continuationContext(), whileAlive<QFuture<void>>(this, [](SessionsScreen* self, QFuture<void>) {
        self->setBusy(false);
    }));
}

} // namespace zrv::app
