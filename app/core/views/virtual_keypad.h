// app/play virtual keypad: the phone keypad drawn under or beside the game.
// In play mode each shown key reports its presses and releases with its J2ME
// code; while arranging every key, hidden ones too, can be dragged onto any
// other cell and the host moves it in its working layout. The keypad keeps
// no settings: the host builds it from the game's settings each time they
// change. Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/haptics.h"
#include "app/core/keypad_model.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

class QVariantAnimation;
class QTimer;

namespace zrv::app {

// The key height in logical pixels, and the label the keypad options show.
int keyHeightOf(KeySize size);
QString keySizeLabel(KeySize size);

using KeypadKeyHandler = std::function<void(int32_t code, bool down)>;
using KeypadMoveHandler = std::function<void(const QString& keyId, KeypadCell target)>;

struct VirtualKeypadConfig {
    KeypadKeyHandler onKey;
    KeySize keySize = KeySize::medium;
    double opacity = 1.0; // drawn clamped to 0.3..1.0
    bool haptics = false;
    QSet<QString> hiddenKeys; // the stored form: plain ids and ":on" entries
    KeypadLayout layout;
    bool compact = false; // the narrower gap, beside the game
    bool arranging = false;
    KeypadMoveHandler onMove; // arranging only
    std::shared_ptr<Haptics> feedback = platformHaptics();
};

// The keypad. Every press its host is told of is followed by exactly one
// release of that code, also when the key goes away or the keypad hides
// while it is held; so the key handler must outlive the keypad.
class VirtualKeypad : public QWidget {
    Q_OBJECT
public:
    explicit VirtualKeypad(VirtualKeypadConfig config, QWidget* parent = nullptr);
    // Rebuilds from another configuration; held keys of the old one release.
    void setConfig(VirtualKeypadConfig config);
    const VirtualKeypadConfig& config() const { return m_config; }

    // The rows shown, ascending (all six while arranging).
    const QList<int>& shownRows() const { return m_rows; }
    // The widget drawn in a cell, or null when the grid has no row there.
    QWidget* cellWidget(KeypadCell cell) const;

private:
    void rebuild();

    VirtualKeypadConfig m_config;
    QList<int> m_rows;
    QPointer<QWidget> m_grid;
};

// Builds one cell's widget, for a key sitting there or for an empty cell.
using KeypadCellBuilder = std::function<QWidget*(const KeypadKey& key, KeypadCell cell)>;
using KeypadEmptyCellBuilder = std::function<QWidget*(KeypadCell cell)>;

// The grid of the listed rows, six cells of equal width each, gap between
// rows and cells, every row exactly keyHeight high; shared with the key
// preview of the keypad options. The widget owns what the builders made;
// each cell widget's "keypadCell" property holds its "row,column".
QWidget* keypadGrid(const KeypadCellBuilder& cellFor, const ResolvedLayout& cells,
    const KeypadEmptyCellBuilder& emptyCellFor, const QList<int>& rows, double gap, double keyHeight);

// A key's face, not pressed, for lists and previews.
class KeypadKeyFace : public QWidget {
public:
    KeypadKeyFace(const KeypadKey& key, double keyHeight, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    KeypadKey m_key;
    double m_keyHeight;
};

// One key in play mode. Its press count is the number of pointers (mouse
// buttons, touch points) down on it; the handler hears the first down and
// the last up.
class KeypadButton : public QWidget {
public:
    KeypadButton(const KeypadKey& key, KeypadKeyHandler onKey, bool haptics, std::shared_ptr<Haptics> feedback,
        double keyHeight, QWidget* parent = nullptr);
    ~KeypadButton() override;

    int pressCount() const { return int(m_pointers.size()); }
    const KeypadKey& key() const { return m_key; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pointerDown(int pointerId);
    void pointerUp(int pointerId);
    void releaseAll();
    void animateScale(double target);

    KeypadKey m_key;
    KeypadKeyHandler m_onKey;
    bool m_haptics;
    std::shared_ptr<Haptics> m_feedback;
    double m_keyHeight;
    std::set<int> m_pointers;
    double m_scale = 1.0;
    QVariantAnimation* m_scaleAnimation;
    QTimer* m_tooltipTimer;
};

// A key's cell while arranging: a drag source of its id and a drop target
// for every other key's.
class ArrangeKeyCell : public QWidget {
public:
    using DropHandler = std::function<void(const QString& keyId)>;
    ArrangeKeyCell(const KeypadKey& key, double keyHeight, bool hidden, DropHandler onDrop,
        std::shared_ptr<Haptics> feedback, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag(QPoint grabbedAt);
    void setHovered(bool hovered);

    KeypadKey m_key;
    double m_keyHeight;
    bool m_hidden;
    DropHandler m_onDrop;
    std::shared_ptr<Haptics> m_feedback;
    std::optional<QPoint> m_pressedAt;
    bool m_dragging = false;
    bool m_hovered = false;
    double m_hover = 0; // 0..1, animated
    QVariantAnimation* m_hoverAnimation;
};

// An empty cell while arranging: takes any dropped key.
class ArrangeEmptyCell : public QWidget {
public:
    using DropHandler = std::function<void(const QString& keyId)>;
    ArrangeEmptyCell(double keyHeight, DropHandler onDrop, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent*) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovered(bool hovered);

    DropHandler m_onDrop;
    bool m_hovered = false;
    double m_hover = 0;
    QVariantAnimation* m_hoverAnimation;
};

// The drag data of a keypad key: its id under this type.
inline constexpr const char* KEYPAD_KEY_MIME = "application/x-vantorelle-keypad-key";

} // namespace zrv::app
