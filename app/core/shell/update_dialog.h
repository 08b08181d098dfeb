// app/core shell update dialog: the offer of a newer build ("Có Bản Cập Nhật
// Mới", or "Cần Cập Nhật App" when this build may no longer be used) and the
// install it runs: download, check, unpack, close the game windows, hand
// over to the install script and quit. Also the prompt rules: an optional
// build is offered once per process, a required one on every notice.
#pragma once

#include "app/service/account_records.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QHBoxLayout;

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::views {
class GradientButton;
}

namespace zrv::app::shell {

class MainShell;

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(AppCore& core, AppUpdateInfo info, bool required, QWidget* parent = nullptr);

    bool isRequired() const { return m_required; }
    bool isBusy() const { return m_progress.has_value(); }
    const std::optional<QString>& status() const { return m_status; }
    const std::optional<QString>& error() const { return m_error; }
    // The texts of the two buttons, secondary then primary.
    QStringList buttonLabels() const;

    // Downloads, checks and installs; on success this process ends.
    void installUpdate();
    // What ends the process (tests give their own).
    void setExit(std::function<void(int)> exit) { m_exit = std::move(exit); }
    // The folder the running app lives in (tests give a throwaway one).
    void setInstalledFolder(QString folder) { m_installedFolder = std::move(folder); }

    // The secondary button: "Để Sau" closes (not while busy); "Thoát App"
    // ends the process, also while busy.
    void pressSecondary();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setProgress(std::optional<double> progress);
    void failWith(const QString& text);
    void finishInstall(const QString& newApp);

    AppCore& m_core;
    AppUpdateInfo m_info;
    bool m_required;
    std::optional<double> m_progress;
    std::optional<QString> m_status;
    std::optional<QString> m_error;
    QString m_installedFolder;
    std::function<void(int)> m_exit;
    QProgressBar* m_bar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    bool m_autoStarted = false;
};

// Offers the update of the app configuration (or the test package of
// ZRV_TEST_UPDATE_ZIP) by the rules; nothing in a game-window process or
// while an offer is on screen. Answers the dialog shown, or null.
UpdateDialog* promptSelfUpdate(MainShell& shell);
// Forgets the build last offered (tests; a new process starts so).
void resetUpdatePrompt();

} // namespace zrv::app::shell
