// app/cloud tab data screen.
#include "app/cloud/tab_data_screen.h"

#include "app/cloud/tab_form_parts.h"
#include "app/core/task.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/panels.h"
#include "app/core/views/refresh_list.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/service/api_error_text.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

QString sizeLine(const SaveSet& set)
{
    return QStringLiteral("%1 File · ").arg(set.files) + formatStorageSize(set.bytes);
}

} // namespace

// Names only the kinds of data the tab's flags announce, joined by " Và " when both are set. At
// least one flag must be set or the sentence starts without a subject; offersDeleteAll() requires
// one before the button is shown.
SaveDataQuestion deleteAllQuestion(const CloudTab& tab)
{
    QStringList parts;
    if (tab.hasGameData)
        parts << QStringLiteral("Mọi Bộ Nhớ Game");
    if (tab.hasBackups)
        parts << QStringLiteral("Mọi Bản Sao Lưu");
    return { QStringLiteral("Xóa Tất Cả Dữ Liệu?"),
        parts.join(QStringLiteral(" Và ")) + QStringLiteral(" Của Tab ") + tabTitle(tab)
            + QStringLiteral(" Sẽ Mất Hết, Không Khôi Phục Được."),
        QStringLiteral("Xóa Tất Cả"), QStringLiteral("Đã Xóa Tất Cả Dữ Liệu") };
}

SaveDataQuestion deleteMemoryQuestion(const SaveSet& memory)
{
    QString message = QStringLiteral("Nick Đã Lưu, Cài Đặt Trong Game Của Bộ Nhớ Này Mất Hết (Như Cài Lại Game).");
    // Only the memory in use affects a running game, so the restart is announced for that one
    // alone.
    if (memory.current)
        message += QStringLiteral(" Game Đang Chạy Sẽ Tắt Rồi Bật Lại.");
    return { QStringLiteral("Xóa Bộ Nhớ ") + memory.name + QStringLiteral("?"), message, QStringLiteral("Xóa"),
        QStringLiteral("Đã Xóa Bộ Nhớ ") + memory.name };
}

SaveDataQuestion deleteBackupQuestion(const SaveSet& backup)
{
    QString message = QStringLiteral("Xóa Bản Sao Lưu ") + backup.name;
    if (backup.time)
        message += QStringLiteral(" Lúc ") + formatStampTime(*backup.time);
    message += QStringLiteral(". Không Khôi Phục Lại Được.");
    return { QStringLiteral("Xóa Bản Sao Lưu?"), message, QStringLiteral("Xóa"), QStringLiteral("Đã Xóa Bản Sao Lưu") };
}

SaveDataQuestion restoreBackupQuestion(const SaveSet& backup)
{
    return { QStringLiteral("Khôi Phục Bản Sao Lưu?"),
        QStringLiteral("Đưa Bộ Nhớ ") + backup.name + QStringLiteral(" Về Lúc ")
            + (backup.time ? formatStampTime(*backup.time) : QStringLiteral("Sao Lưu"))
            + QStringLiteral(". Dữ Liệu Đang Có Được Tự Sao Lưu Trước, Game Đang Chạy Tắt Rồi Bật Lại."),
        QStringLiteral("Khôi Phục"), QStringLiteral("Đã Khôi Phục ") + backup.name };
}

TabDataScreen::TabDataScreen(AccountService& account, CloudTab tab, QWidget* parent)
    : AccountPage(QStringLiteral("Dữ Liệu Game"), 640, parent)
    , m_account(account)
    , m_tab(std::move(tab))
{
    // The refresh() below runs before any data or error exists, so the page opens with the
    // progress ring; the first load then replaces it when it answers.
    setRefresh([this] { return loadTabSaveData(); });
    refresh();
    loadTabSaveData();
}

// Stores either the data or the error text and redraws in both cases. A failed reload leaves
// m_data as it was, so a list already on screen stays there instead of giving way to the error
// view.
QFuture<void> TabDataScreen::loadTabSaveData()
{
    return fetchTabSaveData(m_account, m_tab.id)
        .then(continuationContext(), whileAlive<QFuture<SaveSuites>>(this, [](TabDataScreen* self, QFuture<SaveSuites> done) {
            // The failure is looked at first because result() on a failed QFuture throws the
            // stored exception again.
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_errorText = apiErrorText(failure);
            } else {
                self->m_data = done.result();
                // Drops the text of an earlier failed attempt, so errorText() describes only the
                // latest load.
                self->m_errorText.reset();
            }
            self->refresh();
        }));
}

// Each kind counts only if the tab's flag is set and its list has entries. With hasGameData set,
// no suites, hasBackups unset and two backups loaded, the answer is false. Before the first
// successful load it is false as well.
bool TabDataScreen::offersDeleteAll() const
{
    return m_data && ((m_tab.hasGameData && !m_data->suites.empty()) || (m_tab.hasBackups && !m_data->backups.empty()));
}

QWidget* TabDataScreen::memoryRow(const SaveSet& memory)
{
    QStringList details { sizeLine(memory) };
    if (memory.time)
        details << QStringLiteral("Sửa ") + formatStampTime(*memory.time);
    if (!memory.games.isEmpty())
        details << memory.games.join(QStringLiteral(", "));
    QList<QWidget*> trailing;
    if (m_tab.hasGameData) {
        // The set is captured by value: the row is built from an element of m_data, and a reload
        // replaces that list while the button may still exist.
        trailing << new AppButton(AppIcon::deleteOutline, QString(), [this, memory] { confirmDeleteMemory(memory); },
            ButtonPalette::red(), 34, QStringLiteral("Xóa Bộ Nhớ"));
    }
    return listRow(new IconTile(AppIcon::sdCard, memory.current ? SUCCESS : AMBER, 36), memory.name,
        memory.current ? new StatusPill(QStringLiteral("Đang Dùng"), currentTheme().primary) : nullptr, details, {}, trailing);
}

QWidget* TabDataScreen::backupRow(const SaveSet& backup)
{
    QStringList details;
    if (backup.time)
        details << QStringLiteral("Sao Lưu ") + formatStampTime(*backup.time);
    details << sizeLine(backup);
    // A backup the service sent without an id cannot be named in a request
    // (a body without it might reach every backup of that memory).
    const Action restore = backup.id ? Action([this, backup] { confirmRestoreBackup(backup); }) : Action();
    const Action remove = backup.id ? Action([this, backup] { confirmDeleteBackup(backup); }) : Action();
    return listRow(new IconTile(AppIcon::history, PURPLE, 36), backup.name,
        backup.current ? new StatusPill(QStringLiteral("Bộ Nhớ Đang Dùng"), currentTheme().primary) : nullptr, details, {},
        { new AppButton(AppIcon::restore, QString(), restore, ButtonPalette { AMBER }, 34, QStringLiteral("Khôi Phục")),
            new AppButton(AppIcon::deleteOutline, QString(), remove, ButtonPalette::red(), 34, QStringLiteral("Xóa Bản Sao Lưu")) });
}

// Rebuilds the whole column from m_data, m_errorText and the busy flag. Nothing is updated in
// place, so code that changes one of these must call this afterwards.
void TabDataScreen::refresh()
{
    clearContent();
    // m_data is never emptied again once set, so this branch serves only the time before the first
    // successful load.
    if (!m_data) {
        showFirstLoad(content(), m_errorText, AppIcon::storage, QStringLiteral("Chưa Tải Được Dữ Liệu Game"),
            [this] { loadTabSaveData(); });
        return;
    }
    content()->addWidget(formLine(QStringLiteral("Bộ Nhớ Game Của Tab ") + tabTitle(m_tab)
        + QStringLiteral(": Nick Đã Lưu, Cài Đặt Trong Game. Mỗi Phiên Bản Game Dùng Bộ Nhớ Theo Tên Của Nó (Tên MIDlet).")));
    if (isBusy()) {
        auto* bar = new QProgressBar;
        // Equal minimum and maximum of 0 put QProgressBar into its indeterminate mode, as the
        // request reports no progress.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(ipx(3));
        content()->addWidget(bar);
    }
    auto* memories = new SectionCard(QStringLiteral("Bộ Nhớ Game"), AppIcon::storage, AMBER);
    if (m_data->suites.empty())
        memories->addRow(formLine(QStringLiteral("Chưa Có Bộ Nhớ Nào — Game Chưa Lưu Gì")));
    for (const SaveSet& memory : m_data->suites)
        memories->addRow(memoryRow(memory));
    content()->addWidget(memories);
    // The section follows the tab's flag and not the loaded list, so a tab with the flag and no
    // backups still gets the card with its "none yet" line.
    if (m_tab.hasBackups) {
        auto* backups = new SectionCard(QStringLiteral("Bản Sao Lưu"), AppIcon::backup, PURPLE);
        if (m_data->backups.empty())
            backups->addRow(formLine(QStringLiteral("Chưa Có Bản Sao Lưu Nào")));
        for (const SaveSet& backup : m_data->backups)
            backups->addRow(backupRow(backup));
        content()->addWidget(backups);
    }
    if (offersDeleteAll()) {
        content()->addWidget(new AppButton(AppIcon::deleteForever, QStringLiteral("Xóa Tất Cả Dữ Liệu"),
            [this] { confirmDeleteAllTabData(); }, ButtonPalette::red()));
    }
    // While an action runs the whole list ignores input.
    scroller()->content()->setEnabled(!isBusy());
}

// Runs one action from question to reload: ask, mark busy, send, report in a toast, load again.
// The action is passed as a function and not as a running future, so no request is sent until the
// user has confirmed.
void TabDataScreen::runSaveDataAction(std::function<QFuture<void>()> action, const SaveDataQuestion& question, AppIcon icon,
    const QColor& accent)
{
    confirmDialog(this, question.title, question.message, question.confirmLabel, icon, accent)
        .then(continuationContext(),
            whileAlive<QFuture<bool>>(this, [action = std::move(action), question](TabDataScreen* self, QFuture<bool> asked) {
                // A failed dialog future counts as a "no". The failure test must stay on the left,
                // since result() would throw for such a future.
                if (taskFailure(asked) || !asked.result())
                    return;
                // Set and drawn before the request starts, so the list is already disabled while
                // it runs and its buttons cannot start a second action.
                self->setBusy(true);
                self->refresh();
                action().then(continuationContext(),
                    whileAlive<QFuture<void>>(self, [question](TabDataScreen* screen, QFuture<void> done) {
                        if (const std::exception_ptr failure = taskFailure(done))
                            showToast(screen, apiErrorText(failure), TOAST_MS, ToastType::error);
                        else
                            showToast(screen, question.successText, TOAST_MS, ToastType::success);
                        // Reached after success and failure alike. Busy ends first so the redraw
                        // enables the list again, then the reload fetches what the service really
                        // holds instead of assuming the outcome of the request.
                        screen->setBusy(false);
                        screen->refresh();
                        screen->loadTabSaveData();
                    }));
            }));
}

void TabDataScreen::confirmDeleteAllTabData()
{
    // The leading true asks for everything, so both lists stay empty. The single deletions pass
    // false and fill exactly one list: the memory names or the backup references.
    runSaveDataAction([this] { return deleteTabSaveData(m_account, m_tab.id, { true, {}, {} }); }, deleteAllQuestion(m_tab),
        AppIcon::deleteForever, DANGER);
}

void TabDataScreen::confirmDeleteMemory(const SaveSet& memory)
{
    // The name is copied because the action runs only after the dialog is answered, when the
    // reference passed in may no longer be valid.
    runSaveDataAction([this, name = memory.name] { return deleteTabSaveData(m_account, m_tab.id, { false, { name }, {} }); },
        deleteMemoryQuestion(memory), AppIcon::deleteOutline, DANGER);
}

void TabDataScreen::confirmDeleteBackup(const SaveSet& backup)
{
    // backupRow() already gives such a backup no action, but this method is public and the id is
    // dereferenced below.
    if (!backup.id)
        return;
    runSaveDataAction(
        [this, ref = BackupRef { backup.name, *backup.id }] { return deleteTabSaveData(m_account, m_tab.id, { false, {}, { ref } }); },
        deleteBackupQuestion(backup), AppIcon::deleteOutline, DANGER);
}

void TabDataScreen::confirmRestoreBackup(const SaveSet& backup)
{
    // Same condition as for deletion: the request names its backup by id, and an empty optional
    // must not be dereferenced.
    if (!backup.id)
        return;
    runSaveDataAction([this, id = *backup.id, name = backup.name] { return restoreBackup(m_account, m_tab.id, id, name); },
        restoreBackupQuestion(backup), AppIcon::restore, AMBER);
}

} // namespace zrv::app
