// app/core appcore window state: what the screens of this process's window
// share about it: whether it stays above other windows, which play screen
// shows in the main window, and the keypad panel each play screen laid out
// (the window is sized around it). One per process on AppCore; each change
// is signalled, and the bars and screens rebuild from it instead of finding
// each other. Qt thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zrv::app {

class WindowState : public QObject {
    Q_OBJECT
public:
    // "Luôn Trên Cùng": whether the window was last asked to stay on top.
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    void setAlwaysOnTop(bool on);

    // The play screen shown in the main window; null while none shows there
    // (and always in a game-window process, whose screen stands alone).
    QWidget* mainGameScreen() const { return m_mainGameScreen; }
    void setMainGameScreen(QWidget* screen);
    // Forgets screen when it is the main one.
    void clearMainGameScreen(const QWidget* screen);

    // The on-screen keypad panel screen shows, or null while it shows none.
    QWidget* keypadPanel(const QWidget* screen) const;
    void setKeypadPanel(const QWidget* screen, QWidget* panel);

signals:
    void alwaysOnTopChanged(bool on);
    void mainGameScreenChanged();
    void keypadPanelChanged(const QWidget* screen);

private:
    bool m_alwaysOnTop = false;
    QPointer<QWidget> m_mainGameScreen;
    // By screen; an entry goes when its screen is destroyed.
    QHash<const QWidget*, QPointer<QWidget>> m_keypadPanels;
};

} // namespace zrv::app
