// app/play lcdui content: the scrolling content of the game's List and Form
// screens, every Form item kind, the text field a Form and a TextBox share,
// and the picker of pop-up choice groups. A tap or an edit only sends a
// host-screen action; what it changes shows once the game publishes again.
// Every label from the game goes through capitalizeEachWord. Qt thread only.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSlider;
class QVBoxLayout;

namespace zrv::app {

// Host-screen action kinds (the first number of every action).
enum UiActionKind : int32_t {
    UI_SOFT = 1,
    UI_SELECT = 2,
    UI_MENU = 3,
    UI_TEXT = 4,
    UI_CHOICE = 5,
    UI_GAUGE = 6,
    UI_FOCUS = 7,
    UI_ITEM = 8,
    UI_ALERT = 9,
};

// The image of an `img` value, or none.
using ImageLookup = std::function<std::optional<QByteArray>(const QJsonValue& id)>;
// Sends one action: kind, a, b and an optional text.
using UiAction = std::function<void(int32_t kind, int32_t a, int32_t b, const std::optional<QString>& text)>;

// MIDP choice types as the description writes them.
inline constexpr int CHOICE_EXCLUSIVE = 1;
inline constexpr int CHOICE_MULTIPLE = 2;
inline constexpr int CHOICE_IMPLICIT = 3;
inline constexpr int CHOICE_POPUP = 4;

// A check box (multiple choice) or a radio, filled when selected.
class LcduiMark : public QWidget {
    Q_OBJECT
public:
    LcduiMark(bool checkBox, bool selected, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_checkBox;
    bool m_selected;
};

// A row's picture: the PNG scaled into a square of the side, corners rounded.
class LcduiRowImage : public QWidget {
    Q_OBJECT
public:
    LcduiRowImage(const QByteArray& png, int side, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_side;
};

// The row of List items, choice group elements and the pop-up picker.
class LcduiRow : public QWidget {
    Q_OBJECT
public:
    LcduiRow(bool highlighted, const QString& text, std::function<void()> tap, QWidget* leading = nullptr,
        QWidget* parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_highlighted;
    QLabel* m_label;
    std::function<void()> m_tap;
};

// The text field of a Form "text" item (one line) and of the TextBox
// (3 to 8 lines). While it has the keyboard focus the play screen sends no
// keys to the game; a press outside it, or Return in a Form, hands the focus
// back. The game's echo of the text never replaces what the user is typing.
class J2meTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* FOCUS_NAME = "J2meTextField";

    J2meTextField(const QString& text, int max, int32_t constraints, bool highlighted, bool multiLine,
        std::function<void(const QString&)> onChange, std::function<void()> onFocus = {}, QWidget* parent = nullptr);
    ~J2meTextField() override;

    // A newly published text; taken only while the field is not focused.
    void setPublishedText(const QString& text);
    void setHighlighted(bool highlighted);
    QString text() const;
    bool hasEditFocus() const;
    QWidget* editor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void edited(const QString& raw);
    void giveFocusBack();

    int m_max;
    int32_t m_constraints;
    bool m_highlighted;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QString m_shown;
    std::function<void(const QString&)> m_onChange;
    std::function<void()> m_onFocus;
    QPointer<QWidget> m_focusBefore;
};

// A Gauge: a slider when interactive (steps of 1 up to a maximum of 100,
// continuous above), else a progress bar, indeterminate below a maximum of 1.
class LcduiGauge : public QWidget {
    Q_OBJECT
public:
    LcduiGauge(int value, int max, bool interactive, bool focused, std::function<void(int)> onValue,
        QWidget* parent = nullptr);
    // Moves the slider to a position in gauge units, as a drag does.
    void moveTo(double position);
    QSlider* slider() const { return m_slider; }
    QProgressBar* progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moved(int sliderValue);

    int m_max;
    int m_shown;
    int m_scale = 1;
    bool m_focused;
    QSlider* m_slider = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_figure = nullptr;
    std::function<void(int)> m_onValue;
};

// Shows the pop-up choice picker over the window of `anchor` and calls done
// with the chosen index, or none when it was closed without a choice.
void pickPopupChoice(QWidget* anchor, const std::optional<QString>& label, const QStringList& elements, int selected,
    std::function<void(std::optional<int>)> done);

// A scrolling column whose rows can be scrolled into view the way the
// game's focus asks: twice, 120 ms each, first the row's end, then its start.
class LcduiScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit LcduiScroller(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    void clearColumn();
    void scrollToRow(QWidget* row);

private:
    void animateTo(int value, std::function<void()> then);

    QVBoxLayout* m_column;
};

class LcduiList : public LcduiScroller {
    Q_OBJECT
public:
    LcduiList(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent = nullptr);
    void setScreen(const QJsonObject& screen);
    const std::vector<LcduiRow*>& rows() const { return m_rows; }

private:
    ImageLookup m_images;
    UiAction m_action;
    std::vector<LcduiRow*> m_rows;
    std::optional<int> m_scrolledTo;
};

class LcduiFormItem;

class LcduiForm : public LcduiScroller {
    Q_OBJECT
public:
    LcduiForm(const QJsonObject& screen, ImageLookup images, UiAction action, QWidget* parent = nullptr);
    ~LcduiForm() override;
    void setScreen(const QJsonObject& screen);
    bool followsFocus() const { return m_followFocus; }
    LcduiFormItem* item(int index) const;
    int itemCount() const { return int(m_items.size()); }

    static QString structureSignature(const QJsonObject& screen);
    static QString focusSignature(const QJsonObject& screen);

private:
    void userInteracted();
    void build(const QJsonObject& screen);

    ImageLookup m_images;
    UiAction m_action;
    std::vector<LcduiFormItem*> m_items;
    QString m_structure;
    QString m_focus;
    bool m_followFocus = false;
    std::optional<int> m_scrolledTo;
    bool m_built = false;
};

// One Form item: its label, then its content by kind.
class LcduiFormItem : public QWidget {
    Q_OBJECT
public:
    LcduiFormItem(int index, const QJsonObject& item, bool focused, int focusElem, ImageLookup images, UiAction action,
        std::function<void()> userInteracted, QWidget* parent = nullptr);
    // The same item republished: a text field keeps its edit state, the
    // rest is drawn again.
    void update(const QJsonObject& item, bool focused, int focusElem);
    J2meTextField* textField() const { return m_field; }
    LcduiGauge* gauge() const { return m_gauge; }
    std::vector<LcduiRow*> rows() const;
    QWidget* tappable() const { return m_tappable; }

private:
    void buildContent(const QJsonObject& item, bool focused, int focusElem);

    int m_index;
    ImageLookup m_images;
    UiAction m_action;
    std::function<void()> m_userInteracted;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    J2meTextField* m_field = nullptr;
    LcduiGauge* m_gauge = nullptr;
    QWidget* m_tappable = nullptr;
};

} // namespace zrv::app
