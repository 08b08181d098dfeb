// app/core views refresh list: the one pull-to-refresh list of the desktop.
// A vertical scroll view whose refresh runs when the user pulls past the
// top: a mouse or touch drag down while the list is at its top, or the
// wheel or touchpad turned up there. A ring shows above the content until
// the refresh's task ends; a pull while one runs is dropped. Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QPointF>
#include <QScrollArea>
#include <QVariantAnimation>

#include <functional>

class QVBoxLayout;

namespace zrv::app::views {

// How far (logical pixels) a drag or the wheel must go past the top.
inline constexpr double PULL_DISTANCE = 64;

class RefreshList : public QScrollArea {
    Q_OBJECT
public:
    using Refresh = std::function<QFuture<void>()>;

    // Without a refresh the list only scrolls.
    explicit RefreshList(Refresh refresh = {}, QWidget* parent = nullptr);

    void setRefresh(Refresh refresh) { m_refresh = std::move(refresh); }
    // The column under the ring that the page fills.
    QWidget* content() const { return m_content; }
    bool isRefreshing() const { return m_refreshing; }
    // What a completed pull does; public for the pages' keyboard and tests.
    void runRefresh();

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool atTop() const;
    void pulled(double distance);
    void showRing(bool shown);

    Refresh m_refresh;
    QWidget* m_ring;
    QWidget* m_content;
    bool m_refreshing = false;
    bool m_dragging = false;
    QPointF m_dragStart;
    double m_wheelPull = 0;
};

} // namespace zrv::app::views
