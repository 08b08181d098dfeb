// app/core shell update dialog.
#include "app/core/shell/update_dialog.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/shell/main_shell.h"
#include "app/core/shell/update/self_update.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace zrv::app::shell {

using views::AppIcon;
using views::ipx;

namespace {

constexpr double DIALOG_MAX_WIDTH = 340;
// How long finishInstall waits between asking the game windows to close and starting the install
// script.
constexpr int CLOSE_WAIT_MS = 800;
const QString GENERIC_FAILURE = QStringLiteral("Không Tải Được Bản Mới — Kiểm Tra Mạng Rồi Thử Lại");

// What promptSelfUpdate remembers between calls. It belongs to the process, not to a dialog, so it
// outlasts each dialog that is closed.
struct PromptState {
    // Empty until a first offer, so the comparison with latestBuild can't match before then.
    std::optional<qint64> lastOffered;
    // True from just before the dialog is created until its destroyed signal; meanwhile
    // promptSelfUpdate answers null.
    bool shown = false;
};

PromptState& promptState()
{
    static PromptState state;
    return state;
}

// A non-empty value has two effects: promptSelfUpdate offers that package instead of the
// configured build, and showEvent starts the install without a click.
QString testZip()
{
    return qEnvironmentVariable("ZRV_TEST_UPDATE_ZIP");
}

} // namespace

UpdateDialog::UpdateDialog(AppCore& core, AppUpdateInfo info, bool required, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_info(std::move(info))
    , m_required(required)
    , m_installedFolder(installedAppFolder())
    , m_exit([](int code) { QCoreApplication::exit(code); })
{
    const views::AppTheme& theme = views::currentTheme();
    setWindowTitle(required ? QStringLiteral("Cần Cập Nhật App") : QStringLiteral("Có Bản Cập Nhật Mới"));
    setMaximumWidth(ipx(DIALOG_MAX_WIDTH));
    setModal(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.surface);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(16));
    column->setSpacing(ipx(10));
    auto* tile = new views::IconTile(AppIcon::systemUpdate, theme.primary, 48);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addWidget(views::themedLabel(windowTitle(), views::appFont(17, 800), theme.text, Qt::AlignCenter));
    const QString text = required
        ? QStringLiteral("Bản Này Không Dùng Được Nữa — Cập Nhật Lên Bản %1 Để Tiếp Tục").arg(m_info.latestBuild)
        : QStringLiteral("Bản %1 Đã Có — App Tự Tải Và Cài Đè, Kho Game Giữ Nguyên").arg(m_info.latestBuild);
    column->addWidget(views::themedLabel(text, views::appFont(13), theme.text, Qt::AlignCenter, true));
    if (!m_info.notes.trimmed().isEmpty())
        column->addWidget(views::themedLabel(m_info.notes.trimmed(), views::appFont(12.5), theme.muted, Qt::AlignLeft | Qt::AlignTop, true));
    m_bar = new QProgressBar;
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(ipx(6));
    column->addWidget(m_bar);
    m_statusLabel = views::themedLabel(QString(), views::appFont(12.5, 600), theme.muted, Qt::AlignCenter, true);
    column->addWidget(m_statusLabel);
    m_errorLabel = views::themedLabel(QString(), views::appFont(12.5, 700), theme.error, Qt::AlignCenter, true);
    column->addWidget(m_errorLabel);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(ipx(10));
    column->addLayout(m_buttons);
    // Has to come last: refresh uses the bar, both labels and the button row, and it also creates
    // the two buttons.
    refresh();
}

// refresh reads entries 0 and 1, so the list must keep two texts in this order. A stored error
// turns the second into a retry.
QStringList UpdateDialog::buttonLabels() const
{
    return { m_required ? QStringLiteral("Thoát App") : QStringLiteral("Để Sau"),
        m_error ? QStringLiteral("Thử Lại") : QStringLiteral("Cập Nhật") };
}

// Redraws everything that changes from m_progress, m_status and m_error. Code that sets one of
// these directly must call this afterwards, or the dialog keeps showing the old state.
void UpdateDialog::refresh()
{
    const bool busy = isBusy();
    m_bar->setVisible(busy);
    if (busy) {
        // Progress is a fraction: 0.42 sets the bar to 420 of 1000 and adds "42%" to the status.
        // Exactly 0 still counts as busy, but shows the moving bar and no percentage.
        if (*m_progress > 0) {
            m_bar->setRange(0, 1000);
            m_bar->setValue(static_cast<int>(std::lround(*m_progress * 1000)));
        } else {
            m_bar->setRange(0, 0); // unmeasured
        }
    }
    QString status = busy ? m_status.value_or(QString()) : QString();
    if (busy && *m_progress > 0)
        status += QStringLiteral("  %1%").arg(std::lround(*m_progress * 100));
    m_statusLabel->setText(status);
    m_statusLabel->setVisible(!status.isEmpty());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());

    // takeAt only takes the item out of the layout; the button it holds remains a child of the
    // dialog, so both are deleted here before new ones are added.
    while (QLayoutItem* item = m_buttons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList labels = buttonLabels();
    QPointer<UpdateDialog> self(this);
    m_buttons->addWidget(new views::AppButton(m_required ? AppIcon::logout : AppIcon::close, labels[0],
                             [self] {
                                 if (self)
                                     self->pressSecondary();
                             },
                             views::ButtonPalette::neutral()),
        1);
    m_buttons->addWidget(new views::GradientButton(labels[1], [self] {
        if (self)
            self->installUpdate();
    }, AppIcon::systemUpdate, busy),
        1);
}

// "Thoát App" works while busy too: a required update whose download hangs
// must still leave a way out.
void UpdateDialog::pressSecondary()
{
    if (m_required) {
        m_core.coordinator->stopHeartbeat();
        m_exit(0);
        return;
    }
    // done() does not pass through the reject() override, so the busy check is repeated here.
    if (!isBusy())
        done(QDialog::Rejected);
}

void UpdateDialog::reject()
{
    // Escape or the window's close: never while busy, never when required.
    if (isBusy() || m_required)
        return;
    QDialog::reject();
}

void UpdateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, so the flag limits the automatic start to the first
    // time. The zero timer lets the show event finish before the install begins.
    if (!m_autoStarted && !testZip().isEmpty()) {
        m_autoStarted = true;
        QTimer::singleShot(0, this, &UpdateDialog::installUpdate);
    }
}

void UpdateDialog::setProgress(std::optional<double> progress)
{
    // A value, even 0, makes isBusy true; an empty one makes the dialog idle again.
    m_progress = progress;
    refresh();
}

// Ends an attempt: clearing the progress makes the dialog idle, so installUpdate can run again,
// and the stored error changes the button to its retry text.
void UpdateDialog::failWith(const QString& text)
{
    m_progress.reset();
    m_status.reset();
    m_error = text;
    refresh();
}

void UpdateDialog::installUpdate()
{
    if (isBusy())
        return;
    m_error.reset();
    // Set before setProgress, whose refresh then shows the text and the busy state together.
    m_status = QStringLiteral("Đang Tải Bản Mới...");
    setProgress(0.0);
    // Checked before the download, so an unsuitable folder ends the attempt without fetching
    // anything.
    try {
        checkInstallLocation(m_installedFolder);
    } catch (const UpdateError& error) {
        failWith(error.text());
        return;
    }
    QPointer<UpdateDialog> self(this);
    DownloadHooks hooks;
    hooks.shown = [self] { return !self.isNull(); };
    hooks.progress = [self](double progress) {
        if (self)
            self->setProgress(progress);
    };
    hooks.status = [self](const QString& status) {
        if (!self)
            return;
        self->m_status = status;
        self->refresh();
    };
    // The first onFailed takes only UpdateError and shows its own text; the one without a
    // parameter takes whatever is left, so it must stay last. If the dialog is gone, boundTo
    // throws TaskDropped at each step and no handler body runs.
    downloadUpdate(m_info, updateFolder(m_core.dataFolder), hooks)
        .then(continuationContext(), boundTo(this,
            [self](const QString& zip) {
                if (!self)
                    return;
                // The progress from the download is left set, so the dialog stays busy through
                // checking and installing and can't be dismissed or started twice.
                self->m_status = QStringLiteral("Đang Kiểm Tra Bản Mới...");
                self->refresh();
                try {
                    const QString app = unpackAndVerify(zip, self->m_info.latestBuild, updatePublicKey());
                    self->finishInstall(app);
                } catch (const UpdateError& error) {
                    self->failWith(error.text());
                } catch (const std::exception&) {
                    self->failWith(GENERIC_FAILURE);
                }
            }))
        .onFailed(continuationContext(), boundTo(this, [self](const UpdateError& error) {
            if (self)
                self->failWith(error.text());
        }))
        .onFailed(continuationContext(), boundTo(this, [self] {
            if (self)
                self->failWith(GENERIC_FAILURE);
        }));
}

void UpdateDialog::finishInstall(const QString& newApp)
{
    m_status = QStringLiteral("Đang Cài Bản Mới...");
    refresh();
    // The script receives this process and every window peer: with app 100 and windows 101 and
    // 102, the list is 100, 101, 102.
    QList<qint64> pids { QCoreApplication::applicationPid() };
    for (const ProcessRecord& peer : m_core.coordinator->windowPeers()) {
        pids.append(peer.pid);
        closeProcessWindow(peer);
    }
    QPointer<UpdateDialog> self(this);
    QTimer::singleShot(CLOSE_WAIT_MS, this, [self, pids, newApp] {
        if (!self)
            return;
        try {
            const QString script = writeInstallScript(updateFolder(self->m_core.dataFolder));
            // A false answer is thrown as UpdateError so that it ends in failWith like the other
            // failures, with the process still running.
            if (!startInstallScript(script, pids, newApp, self->m_installedFolder))
                throw UpdateError(GENERIC_FAILURE);
        } catch (const UpdateError& error) {
            self->failWith(error.text());
            return;
        } catch (const std::exception&) {
            self->failWith(GENERIC_FAILURE);
            return;
        }
        // Reached only once the script has started; after a failure the heartbeat goes on and the
        // user can retry.
        self->m_core.coordinator->stopHeartbeat();
        self->m_exit(0);
    });
}

UpdateDialog* promptSelfUpdate(MainShell& shell)
{
    AppCore& core = shell.core();
    PromptState& state = promptState();
    if (!core.coordinator->isMainProcess() || state.shown)
        return nullptr;
    std::optional<AppUpdateInfo> info = core.account->appConfig().macosUpdate;
    const QString zip = testZip();
    if (!zip.isEmpty()) {
        // A test path that doesn't exist ends the prompt; it does not fall back to the configured
        // update.
        if (!QFileInfo::exists(zip))
            return nullptr;
        QString digest;
        try {
            digest = fileSha256(zip);
        } catch (const UpdateError&) {
            return nullptr;
        }
        info = AppUpdateInfo { 32, 0, QUrl::fromLocalFile(QFileInfo(zip).absoluteFilePath()).toString(), digest,
            QStringLiteral("Thử Tự Cập Nhật") };
    }
    // The test package skips the updateAvailable check, so it is offered whatever build is
    // running.
    if (!info || (zip.isEmpty() && !updateAvailable(*info)))
        return nullptr;
    const bool required = updateRequired(*info);
    // If optional build 40 was already offered, another notice of 40 stops here, while 41 goes on.
    // A required build skips this test.
    if (!required && state.lastOffered == info->latestBuild)
        return nullptr;
    state.lastOffered = info->latestBuild;
    if (!shell.isVisible())
        return nullptr;
    // Set only after the visibility check, so a hidden shell doesn't block later prompts.
    state.shown = true;
    auto* dialog = new UpdateDialog(core, *info, required, shell.window());
    // Closing deletes the dialog, which fires destroyed and clears the shown flag. open() returns
    // at once, so the pointer handed back is valid only until the dialog closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [] { promptState().shown = false; });
    dialog->open();
    return dialog;
}

// Clears the shown flag as well as the last offered build.
void resetUpdatePrompt()
{
    promptState() = PromptState {};
}

} // namespace zrv::app::shell
