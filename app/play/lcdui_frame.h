// app/play lcdui frame: what surrounds the content of the game's List, Form
// and TextBox screens (ticker strip, soft-key bar, the options menu over a
// scrim), the TextBox itself, and the Alert as a card over a dimmed
// background. Each view is drawn from the current description alone; every
// choice leaves through the action callback. Qt thread only.
#pragma once

#include "app/play/lcdui_content.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace zrv::app {

// Left, centre and right soft keys; not shown when all three are absent.
class SoftKeyBar : public QWidget {
    Q_OBJECT
public:
    SoftKeyBar(const std::optional<QString>& left, const std::optional<QString>& center,
        const std::optional<QString>& right, UiAction action, QWidget* parent = nullptr);
    // No label at all: the bar is not shown.
    bool empty() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_empty;
};

// The game's open options menu: command rows with their icons, or the
// radio rows of a choice.
class LcduiMenu : public QWidget {
    Q_OBJECT
public:
    LcduiMenu(const QJsonObject& menu, UiAction action, QWidget* parent = nullptr);
    // 150..360 wide by the widest label; at most 55 % of the window high.
    QSize sizeFor(int windowHeight) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_width;
    QWidget* m_rows;
};

class LcduiTextBox : public QWidget {
    Q_OBJECT
public:
    LcduiTextBox(const QJsonObject& screen, UiAction action, QWidget* parent = nullptr);
    void setScreen(const QJsonObject& screen);
    J2meTextField* field() const { return m_field; }

private:
    J2meTextField* m_field;
};

// The frame of a List, Form or TextBox screen, over a background of its
// own: ticker, content, menu layer and soft keys. For a Canvas's commands
// ("canvas") there is no content and no background: the soft keys and the
// menu layer lie over the game's frame.
class LcduiScreen : public QWidget {
    Q_OBJECT
public:
    LcduiScreen(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent = nullptr);
    // A newer description; content of the same kind keeps its state.
    void setScreen(const QJsonObject& screen);
    QString kind() const { return m_kind; }
    QWidget* content() const { return m_content; }
    // The soft-key bar's height as laid out; 0 when it is not shown.
    int softKeyBarHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildFrame(const QJsonObject& screen);
    void placeMenu();

    ImageLookup m_images;
    UiAction m_action;
    QString m_kind;
    QWidget* m_ticker = nullptr;
    QWidget* m_content = nullptr;
    SoftKeyBar* m_softKeys = nullptr;
    QWidget* m_scrim = nullptr;
    LcduiMenu* m_menu = nullptr;
    class QVBoxLayout* m_column;
};

// An Alert: a card at most 360 wide over a 45 % black layer.
class LcduiAlert : public QWidget {
    Q_OBJECT
public:
    LcduiAlert(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent = nullptr);
    QWidget* card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();

    UiAction m_action;
    bool m_hasButtons;
    QWidget* m_card;
};

} // namespace zrv::app
