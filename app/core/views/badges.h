// app/core views badges: the small tinted marks of lists and cards:
// `IconTile`, `StatusPill`, `CountBadge`. Pure functions of their
// arguments and the theme. Qt thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QWidget>

#include <optional>

namespace zrv::app::views {

// A rounded square (corners 0.32 of the side) filled with a gradient of the
// colour, edged with a thin border of it, the icon at 0.56 of the side.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(AppIcon icon, const QColor& colour, double size = 36, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    QColor m_colour;
    double m_size;
};

// A small pill tinted with the colour: a dot (with the dot flag), else the
// icon when given, then the label in the colour.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(const QString& label, const QColor& colour, AppIcon icon = AppIcon::none, bool dot = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_colour;
    AppIcon m_icon;
    bool m_dot;
};

// The text of a count badge: the count, or "99+" above 99.
QString countBadgeText(int count);

// A red pill 18 high with the count in white.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count, std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);
    QString text() const { return countBadgeText(m_count); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    std::optional<QColor> m_border;
};

} // namespace zrv::app::views
