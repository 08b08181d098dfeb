// app/core views rows: `SurfaceCard` (the card rows sit on), `SectionCard`
// (a titled card of rows) and `SwitchRow` (a row ending in a switch). Qt
// thread only.
#pragma once

#include "app/core/views/app_theme.h"
#include "app/core/views/toggles.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zrv::app::views {

// The rounded (16), lightly bordered card in the surface colour that rows
// and tiles sit on.
class SurfaceCard : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A line one device pixel high at least (1 logical) between the rows of a
// card, in the border colour at the opacity.
QWidget* rowDivider(double opacity);

// A header (an IconTile of 30 and the bold title on one line) above one
// rounded card holding the children in a column.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    SectionCard(const QString& title, AppIcon icon, std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);
    // Adds a child at the end of the card's column.
    void addRow(QWidget* row);

private:
    QWidget* m_card;
    QVBoxLayout* m_rows;
};

// A list row: the optional leading tile, the title over the muted subtitle,
// and a ToggleSwitch at the end. A click anywhere on the row, or on the
// switch, calls the change action once with the opposite value; the row
// never changes the value itself.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    SwitchRow(bool value, std::function<void(bool)> onChange, const QString& title, const QString& subtitle,
        std::optional<AppIcon> tileIcon = std::nullopt, QWidget* parent = nullptr,
        std::optional<QColor> tileColour = std::nullopt);
    ToggleSwitch* toggle() const { return m_toggle; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> m_onChange;
    ToggleSwitch* m_toggle;
};

} // namespace zrv::app::views
