// app/core views toggles: `ToggleSwitch` and `OptionGrid` with its
// `OptionCell`s. Neither keeps the value: each click asks the owner's
// action, and the owner gives the new value back. Qt thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QAbstractButton>
#include <QList>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QGridLayout;

namespace zrv::app::views {

// A pill with a round thumb, right on a green fill when on, left on a plain
// fill when off; the thumb moves over 180 ms. A click calls the change
// action with the opposite value and changes nothing itself. Accessible as a
// checkable control.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(bool value, std::function<void(bool)> onChange, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // The owner's new value; the thumb moves to it.
    void setValue(bool value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    std::function<void(bool)> m_onChange;
    QVariantAnimation m_thumb; // 0 left .. 1 right
};

// A rounded cell with its label centred (scaled down to fit); the selected
// cell is marked in the primary colour with a bolder label.
class OptionCell : public QWidget {
    Q_OBJECT
public:
    OptionCell(const QString& label, bool selected, std::function<void()> onClick, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    const QString& label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    bool m_selected;
    std::function<void()> m_onClick;
};

struct Option {
    QVariant value;
    QString label;
};

// Rows of equal cells, `columns` to a row (all options in one row when 0);
// a short last row is filled with empty cells.
class OptionGrid : public QWidget {
    Q_OBJECT
public:
    OptionGrid(QList<Option> options, const QVariant& selected, std::function<void(const QVariant&)> choose, int columns = 0,
        QWidget* parent = nullptr);

    int rowCount() const;
    int columnCount() const { return m_columns; }
    // The cell at (row, column); null for a filler cell.
    OptionCell* cellAt(int row, int column) const;

private:
    int m_columns;
    QGridLayout* m_grid;
};

} // namespace zrv::app::views
