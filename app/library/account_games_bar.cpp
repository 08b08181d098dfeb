// app/library account games bar.
#include "app/library/account_games_bar.h"

#include "app/core/appcore/shell_pages.h"
#include "app/core/log.h"
#include "app/core/text_format.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/library/download_games_dialog.h"
#include "app/library/library_store.h"
#include "app/service/account_service.h"
#include "app/service/api_error_text.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zrv::app {

namespace {

using namespace views;

// A button with a count badge on its top right corner.
class BadgedButton : public QWidget {
public:
    // The layout makes the button a child of this widget, which then owns it.
    BadgedButton(AppButton* button, int count, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_button(button)
    {
        auto* box = new QHBoxLayout(this);
        // The space kept free at the top and right is what the badge sticks out into.
        box->setContentsMargins(0, ipx(7), ipx(7), 0);
        box->addWidget(button);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A count of 0 leaves m_badge null, yet the margins stay, so buttons with and without a
        // badge line up in the same row.
        if (count > 0) {
            // The badge is a child outside the layout, so resizeEvent has to place it; raising it
            // keeps it drawn over the button.
            m_badge = new CountBadge(count, currentTheme().background, this);
            m_badge->raise();
        }
    }

protected:
    // QRect::right() is one less than the true edge, hence the + 1. With a button 100 wide at x 0,
    // ipx(7) equal to 7 and a badge 18 wide, x is 99 + 7 - 18 + 1 = 89, so the badge ends flush
    // with this widget's right edge at 107.
    void resizeEvent(QResizeEvent*) override
    {
        // Over the button's top right corner, half outside it.
        if (m_badge)
            m_badge->move(m_button->geometry().right() + ipx(7) - m_badge->sizeHint().width() + 1, 0);
    }

private:
    AppButton* m_button;
    CountBadge* m_badge = nullptr;
};

// The login screen on the context's navigator; finishes when it closes.
QFuture<void> pushLoginScreen(QWidget* context, AccountService& account)
{
    PageNavigator* navigator = PageNavigator::of(context);
    // Without a navigator or a login slot the future is already finished, so the caller goes on
    // and must check the session itself.
    if (!navigator)
        return readyTask();
    const auto& loginScreen = shell::screenSlots().loginScreen;
    if (!loginScreen)
        return readyTask();
    return navigator->push(loginScreen(account)).then([](const QVariant&) {});
}

void showServiceFailure(const QWidget* context, const std::exception_ptr& failure)
{
    // Rethrowing is how the failure's type is found. Account errors have a text for the user and
    // return from the handler; anything else falls through to the log line and shows no toast.
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException&) {
        showToast(context, apiErrorText(failure), TOAST_MS, ToastType::error);
        return;
    } catch (...) {
    }
    logLine(QStringLiteral("Tải game của gói lỗi: ") + failureDescription(failure));
}

} // namespace

std::vector<AccountGame> downloadableAccountGames(const AccountGamesSync& sync, const AccountService& account)
{
    return account.isSignedIn() ? sync.downloadable() : std::vector<AccountGame> {};
}

int accountUpdatesAvailable(const AccountGamesSync& sync, const LibraryStore& library)
{
    int count = 0;
    for (const GameRecord& record : library.games())
        count += sync.hasNewVersion(record) ? 1 : 0;
    return count;
}

bool hasAccountGamesWork(const AccountGamesSync& sync, const LibraryStore& library)
{
    return sync.inFlight() || accountUpdatesAvailable(sync, library) > 0 || sync.errorCount() >= 1;
}

void showAccountSyncResult(const QWidget* context, const AccountGamesSyncResult& result, bool detailed)
{
    if (const auto toast = accountSyncToast(result, detailed))
        showToast(context, toast->text, TOAST_MS, toast->type);
}

void showPendingAccountSyncResult(QWidget* shell, AccountGamesSync& sync)
{
    // With the shell as context object, Qt drops the connection when the shell or the sync is
    // destroyed.
    QPointer<QWidget> guard(shell);
    QObject::connect(&sync, &AccountGamesSync::syncChanged, shell, [guard, &sync] {
        // Tested before the result is taken, because taking clears it: while the shell is hidden
        // the result stays pending for a later syncChanged.
        if (!guard || !guard->isVisible())
            return;
        if (const auto result = sync.takePendingSyncResult())
            showAccountSyncResult(guard, *result);
    });
}

AccountGamesBar::AccountGamesBar(AccountGamesSync& sync, AccountService& account, LibraryStore& library, QWidget* parent)
    : QWidget(parent)
    , m_sync(sync)
    , m_account(account)
    , m_library(library)
    , m_openSignIn([this](QWidget* context) { return pushLoginScreen(context, m_account); })
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(ipx(10));
    // The bar keeps no copy of the counts; each of these signals makes rebuild read them afresh
    // from the sync, the account and the library.
    connect(&m_sync, &AccountGamesSync::syncChanged, this, &AccountGamesBar::rebuild);
    connect(&m_account, &AccountService::accountChanged, this, &AccountGamesBar::rebuild);
    connect(&m_library, &LibraryStore::gamesChanged, this, &AccountGamesBar::rebuild);
    rebuild();
}

void AccountGamesBar::rebuild()
{
    // takeAt only hands over the item, so the widget and the item are both deleted here. The
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* old = m_row->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    m_labels.clear();
    const int offered = int(downloadableAccountGames(m_sync, m_account).size());
    const bool work = hasAccountGamesWork(m_sync, m_library);
    setVisible(offered > 0 || work);
    if (offered == 0 && !work)
        return;
    // During a pass the download button gets an empty action, so the picker cannot be opened from
    // it.
    const bool busy = m_sync.inFlight();
    m_row->addStretch(1);
    if (offered > 0) {
        Action pick = busy ? Action() : Action([this] { pickAndDownloadAccountGames(); });
        m_row->addWidget(new BadgedButton(
            new AppButton(AppIcon::download, QStringLiteral("Tải Game"), pick, ButtonPalette::green()), offered));
        m_labels.append(QStringLiteral("Tải Game"));
    }
    // A running pass always counts as work, so the bar shows either the hourglass or the update
    // button, not both.
    if (work && busy) {
        m_row->addWidget(new BadgedButton(
            new AppButton(AppIcon::hourglass, QStringLiteral("Đang Tải…"), nullptr, ButtonPalette::violet()), 0));
        m_labels.append(QStringLiteral("Đang Tải…"));
    } else if (work) {
        // This can be 0 when only errors of the last pass count as work; the button then appears
        // without a badge and serves as a retry.
        const int updates = accountUpdatesAvailable(m_sync, m_library);
        m_row->addWidget(new BadgedButton(new AppButton(AppIcon::systemUpdate, QStringLiteral("Cập Nhật"),
                                              [this] { updateAccountGames(); }, ButtonPalette::violet()),
            updates));
        m_labels.append(QStringLiteral("Cập Nhật"));
    }
    // Shown and placed now, not on a later turn of the event loop: the bar
    // changes while a pass runs and must show its state at once.
    m_row->activate();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(true);
}

void AccountGamesBar::updateAccountGames()
{
    if (!m_account.isSignedIn()) {
        showToast(this, QStringLiteral("Đăng Nhập Và Có Gói Để Nhận Game Của Gói"), TOAST_MS, ToastType::info);
        return;
    }
    // Without chosen ids the pass updates linked copies and downloads no new games; if one is
    // already running, its outcome is shared.
    showPassOutcome(m_sync.syncAccountGames());
}

void AccountGamesBar::pickAndDownloadAccountGames()
{
    std::vector<AccountGame> entries = downloadableAccountGames(m_sync, m_account);
    if (entries.empty())
        return;
    QPointer<AccountGamesBar> self(this);
    pickDownloadGames(this, m_account, std::move(entries))
        .then([self](const std::optional<QSet<QString>>& chosen) {
            // An empty choice must stop here, since a pass given no ids would still run and update
            // existing copies.
            if (!self || !chosen || chosen->isEmpty() || !self->onScreen())
                return;
            self->downloadChosen(*chosen);
        });
}

void AccountGamesBar::downloadChosen(const QSet<QString>& chosen)
{
    if (m_account.isSignedIn()) {
        showPassOutcome(m_sync.syncAccountGames(chosen));
        return;
    }
    // The session ended while the picker was open: sign in first.
    QPointer<AccountGamesBar> self(this);
    // The continuation takes the future itself, so it also runs when the opener failed. Whether
    // the sign-in worked is read from the account, as a closed screen does not tell.
    startTask<void>([&] { return m_openSignIn(this); }).then([self, chosen](QFuture<void>) {
        if (self && self->m_account.isSignedIn() && self->onScreen())
            self->showPassOutcome(self->m_sync.syncAccountGames(chosen));
    });
}

void AccountGamesBar::showPassOutcome(const QFuture<AccountGamesSyncResult>& pass)
{
    QPointer<AccountGamesBar> self(this);
    // then() cannot be called on a const future, so a copy is used; it refers to the same result.
    QFuture<AccountGamesSyncResult>(pass).then([self](QFuture<AccountGamesSyncResult> done) {
        if (!self || !self->onScreen())
            return;
        // Only a failure that ended the pass arrives here. Errors of single games are inside the
        // result and appear in its toast.
        if (const std::exception_ptr failure = taskFailure(done)) {
            showServiceFailure(self, failure);
            return;
        }
        showAccountSyncResult(self, done.result(), true);
    });
}

} // namespace zrv::app
