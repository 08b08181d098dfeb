// app/core views marks: the selection mark of pickable items and the
// grid/list toggle of the running games. Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/views/app_theme.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace zrv::app::views {

// A circle that shows a green check mark when selected; the mark fades and
// grows in over 150 ms, and out again.
class SelectionMark : public QWidget {
    Q_OBJECT
public:
    explicit SelectionMark(bool selected, double size = 22, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // 0 no mark .. 1 the full mark.
    double markProgress() const { return m_mark.currentValue().toDouble(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    double m_size;
    QVariantAnimation m_mark;
};

// Two buttons side by side: grid ("Dạng Lưới Màn Hình") then list ("Dạng
// Danh Sách"). The selected one is marked in the primary colour and does
// nothing when clicked; the other calls the change action with its value.
class ViewModeToggle : public QWidget {
    Q_OBJECT
public:
    ViewModeToggle(RunningView value, std::function<void(RunningView)> onChange, QWidget* parent = nullptr);
    QWidget* button(RunningView view) const;
};

} // namespace zrv::app::views
