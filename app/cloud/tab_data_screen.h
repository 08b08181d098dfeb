// app/cloud tab data screen: the saved game data of one tab — its memories
// (one per MIDlet name) and their backups — deleted all at once or one by
// one, or a backup restored. Pull the list down to reload. Qt thread only.
#pragma once

#include "app/cloud/cloud_tab.h"
#include "app/cloud/save_data.h"
#include "app/core/views/account_page.h"

#include <optional>

namespace zrv::app {

// The confirmation of one of the four actions.
struct SaveDataQuestion {
    QString title;
    QString message;
    QString confirmLabel;
    QString successText;
};
SaveDataQuestion deleteAllQuestion(const CloudTab& tab);
SaveDataQuestion deleteMemoryQuestion(const SaveSet& memory);
SaveDataQuestion deleteBackupQuestion(const SaveSet& backup);
SaveDataQuestion restoreBackupQuestion(const SaveSet& backup);

class TabDataScreen : public views::AccountPage {
    Q_OBJECT
public:
    TabDataScreen(AccountService& account, CloudTab tab, QWidget* parent = nullptr);

    QFuture<void> loadTabSaveData();
    void confirmDeleteAllTabData();
    void confirmDeleteMemory(const SaveSet& memory);
    void confirmDeleteBackup(const SaveSet& backup);
    void confirmRestoreBackup(const SaveSet& backup);

    const std::optional<SaveSuites>& data() const { return m_data; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool offersDeleteAll() const;
    bool showsBackups() const { return m_tab.hasBackups; }

private:
    void runSaveDataAction(std::function<QFuture<void>()> action, const SaveDataQuestion& question, AppIcon icon,
        const QColor& accent);
    void refresh();
    QWidget* memoryRow(const SaveSet& memory);
    QWidget* backupRow(const SaveSet& backup);

    AccountService& m_account;
    CloudTab m_tab;
    std::optional<SaveSuites> m_data;
    std::optional<QString> m_errorText;
};

} // namespace zrv::app
