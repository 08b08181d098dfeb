// app/core views buttons: the pill buttons of every screen. `AppButton` in
// one of five palettes, `GradientButton` filled with a gradient (with a busy
// spinner), the button rows built from them, and a chip's close button. Sizes are logical pixels
// times the UI scale. Qt thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace zrv::app::views {

// The colours of an AppButton, named by their base colour.
struct ButtonPalette {
    QColor base;

    QColor fill(const AppTheme& theme) const;
    QColor foreground(const AppTheme& theme) const;
    static QColor hoverForeground() { return Qt::white; }

    static ButtonPalette neutral() { return { QColor(0x94, 0xA3, 0xB8) }; }
    static ButtonPalette green() { return { QColor(0x16, 0xA3, 0x4A) }; }
    static ButtonPalette orange() { return { QColor(0xEA, 0x58, 0x0C) }; }
    static ButtonPalette violet() { return { QColor(0x7C, 0x3A, 0xED) }; }
    static ButtonPalette red() { return { QColor(0xDC, 0x26, 0x26) }; }
};

using Action = std::function<void()>;

// Draws an icon and a one-line label centred in rect, scaled down to fit.
void paintButtonLabel(QPainter& painter, const QRectF& rect, const QString& label, const QColor& colour, AppIcon icon, bool compact);

// The glyph size (logical pixels) of an icon-only button of a height: the
// label's icon size unscaled (16 below 46 high, else 20), never more than
// 70 % of the square.
double iconOnlyGlyphSize(double height);
// Draws the lone icon of an icon-only button centred in its square.
void paintButtonIcon(QPainter& painter, const QRectF& rect, const QColor& colour, AppIcon icon, double height);

// The natural size of a button label.
QSize labelSize(const QString& label, AppIcon icon, bool compact);

// The busy ring, 20 across, its gap turned by turn degrees.
void paintSpinner(QPainter& painter, QPointF centre, double turn, const QColor& colour);
// Makes the animation turn the spinner once every 900 ms, repainting view.
void startSpinner(QVariantAnimation& spinner, QWidget* view);

// The icon and the one-line label, scaled down to fit and centred; compact
// uses smaller text and icon.
class ButtonLabel : public QWidget {
    Q_OBJECT
public:
    ButtonLabel(const QString& label, const QColor& colour, AppIcon icon = AppIcon::none, bool compact = false,
        QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_colour;
    AppIcon m_icon;
    bool m_compact;
};

// A pill in a palette; icon-only (a square of its height) when the label is
// empty and an icon is given. Without an action it is disabled: half
// opacity, the ordinary cursor, no hover and no press tracking. Hover and
// press take the palette's gradient over 160 ms.
class AppButton : public QWidget {
    Q_OBJECT
public:
    AppButton(AppIcon icon, const QString& label, Action action, ButtonPalette palette, double height = 40,
        const QString& tooltip = QString(), QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    bool isHighlighted() const { return m_enabled && (m_hovered || m_pressed); }
    bool isIconOnly() const { return m_label.isEmpty() && m_icon != AppIcon::none; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateHighlight();

    AppIcon m_icon;
    QString m_label;
    Action m_action;
    ButtonPalette m_palette;
    double m_height;
    bool m_enabled;
    bool m_hovered = false;
    bool m_pressed = false;
    QVariantAnimation m_highlight; // 0 plain .. 1 highlighted
};

// A pill filled with the gradient of a colour and a white label. Enabled
// when it has an action and is not busy; a busy button shows a white
// spinner at full opacity and takes no clicks; a disabled one is at half
// opacity.
class GradientButton : public QWidget {
    Q_OBJECT
public:
    GradientButton(const QString& label, Action action, AppIcon icon = AppIcon::none, bool busy = false,
        QColor colour = QColor(0x16, 0xA3, 0x4A), double height = 40, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool isClickable() const { return m_action && !m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    Action m_action;
    AppIcon m_icon;
    bool m_busy;
    QColor m_colour;
    double m_height;
    QVariantAnimation m_spinner; // the spinner's turn, 0..360
};

// The small close glyph (18 across, in the muted colour) at the end of a
// chip, a button of its own: a left click on it runs the action.
class ChipCloseButton : public QWidget {
    Q_OBJECT
public:
    ChipCloseButton(const QString& toolTip, Action action, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Action m_action;
};

// A green GradientButton 40 high: the main action of a form.
GradientButton* primaryButton(const QString& label, bool busy, Action action, AppIcon icon = AppIcon::none, QWidget* parent = nullptr);

// Two equal halves: a neutral AppButton (close icon, cancel label) and a
// GradientButton in the accent (confirm label and icon), never busy.
QWidget* dialogFooter(const QString& cancelLabel, const QString& confirmLabel, AppIcon confirmIcon, const QColor& accent,
    Action cancel, Action confirm, QWidget* parent = nullptr);

} // namespace zrv::app::views
