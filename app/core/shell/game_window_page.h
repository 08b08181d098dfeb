// app/play game window page: the whole content of a game-window process:
// the title bar with the play screen's menus ("File", "Cấu Hình"), the way
// to the main window and, while signed out, "Đăng Nhập"; below it a page
// navigator whose first page is the game's play screen, so the settings
// pages the menus open stack over the game as in the main window.
// Qt thread only.
#pragma once

#include <QWidget>

namespace zrv::app {

struct AppCore;
class GameScreen;

namespace shell {
class TitleBar;
}

class GameWindowPage : public QWidget {
    Q_OBJECT
public:
    GameWindowPage(AppCore& core, const QString& gameId, QWidget* parent = nullptr);

    GameScreen* screen() const { return m_screen; }
    shell::TitleBar* titleBar() const { return m_titleBar; }

private:
    GameScreen* m_screen;
    shell::TitleBar* m_titleBar;
};

} // namespace zrv::app
