// app/core shell settings page: "Cài Đặt" — the theme, the play switches,
// the keypad defaults of new games, deleting the whole library, and the
// information rows (web site, community links, build, where games are
// kept). It keeps no state: it rebuilds from the settings store and, for the
// community links, the account service's app configuration.
#pragma once

#include "app/core/deferred_call.h"
#include "app/core/task.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::shell {

class AppSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppSettingsScreen(AppCore& core, QWidget* parent = nullptr);

    // The delete-all after its confirmation: every game window closed (a peer
    // that went is dropped), every game here stopped, the library emptied.
    QFuture<void> deleteEverything();
    // Asks first ("Xóa Toàn Bộ?"); true when it ran.
    QFuture<bool> confirmAndDeleteEverything();

    // Opens the address, else copies it and says so ("Đã Chép Link <name> —
    // Dán Vào Trình Duyệt"); an empty name reads "Cộng Đồng".
    void openLink(const QString& address, const QString& name);

private:
    void rebuild();
    QWidget* buildContent();

    AppCore& m_core;
    QScrollArea* m_scroll = nullptr;
    DeferredCall m_rebuildLater { [this] { rebuild(); } };
};

// "Đã Chép Link <name> — Dán Vào Trình Duyệt".
QString copiedLinkText(const QString& name);

} // namespace zrv::app::shell
