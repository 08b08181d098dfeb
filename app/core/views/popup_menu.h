// app/core views popup menu: the one look of the app's popup menus (the
// game card's actions, the library's sort order, the play screen's menu,
// the game tabs' menu). Each entry is 48 high: its icon (a bare glyph or an
// icon tile), a 12 px gap and its label (weight 600, one line, cut with an
// ellipsis); a destructive entry is drawn in red. The menu itself takes the
// theme's surface and border, in light and dark and at every UI scale.
// Qt thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QMenu>
#include <QWidget>

#include <optional>

class QAction;

namespace zrv::app::views {

inline constexpr double POPUP_ENTRY_HEIGHT = 48;
inline constexpr double POPUP_ENTRY_GAP = 12;
inline constexpr double POPUP_MIN_WIDTH = 220;
// Wider labels are cut with an ellipsis rather than widening the menu.
inline constexpr double POPUP_MAX_LABEL_WIDTH = 300;

// How an entry's label is coloured.
enum class EntryTone { plain, warning, destructive };

// The label colour of a tone in the current theme.
QColor entryToneColour(EntryTone tone);

// A bare glyph for an entry, of the icon size, in the colour.
QWidget* entryGlyph(AppIcon icon, const QColor& colour, double size = 22);
// A tinted icon tile for an entry.
QWidget* entryTile(AppIcon icon, const QColor& colour, double size = 32);

// One entry. Hover and keyboard focus tint it; a left click, Return, Enter
// or Space emits chosen.
class PopupEntry : public QWidget {
    Q_OBJECT
public:
    // icon: owned by the entry; none leaves the label at the start.
    PopupEntry(QWidget* icon, const QString& label, const QColor& labelColour, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    QColor labelColour() const { return m_labelColour; }
    QWidget* icon() const { return m_icon; }
    // Where the label is drawn, in the entry's coordinates.
    QRect labelRect() const;
    QSize sizeHint() const override;

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_label;
    QColor m_labelColour;
    QWidget* m_icon;
    bool m_hovered = false;
};

// A QMenu in the app's look whose entries are PopupEntry widgets. Each
// entry's QAction carries the label as its text and, for a checkable
// entry, the check state; choosing the entry triggers the action and
// closes the menu.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    // dividerHeight: the logical height of the box a divider line sits in.
    explicit PopupMenu(QWidget* parent = nullptr, double dividerHeight = 16);

    QAction* addEntry(QWidget* icon, const QString& label, EntryTone tone = EntryTone::plain);
    // An entry made elsewhere (a subclass of PopupEntry); the menu owns it.
    QAction* addEntryWidget(PopupEntry* entry);
    void addDivider();

private:
    double m_dividerHeight;
};

} // namespace zrv::app::views
