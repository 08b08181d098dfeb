// app/core views UI zoom: the one zoom factor of the process (1, 1.5, 2, 3
// or 4) that the user picks, and how it reaches every view: the views' UI
// scale, the application font and a style whose metrics grow with it, so
// Qt's own menus, fields and scroll bars grow too. Qt thread only.
#pragma once

#include "app/core/menu_model.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <array>

class QWidget;

namespace zrv::app {
class SettingsStore;
}

namespace zrv::app::shell {

inline constexpr std::array<double, 5> UI_ZOOM_STEPS = { 1.0, 1.5, 2.0, 3.0, 4.0 };

// The zoom chosen by the user; set from the uiZoom setting at root set-up
// and by the zoom submenu.
class UiZoomNotifier : public QObject {
    Q_OBJECT
public:
    static UiZoomNotifier& instance();
    double value() const { return m_value; }
    // Emits changed when the value differs.
    void setValue(double zoom);

signals:
    void changed(double zoom);

private:
    double m_value = 1.0;
};

// "x " and the factor: whole factors without decimals, others with a
// decimal comma ("x 1", "x 1,5").
QString zoomLabel(double zoom);

// Makes zoom the scale of every view, of the application font and of the
// style's metrics. Widgets built afterwards take it.
void applyUiScale(double zoom);

// The size a layout sees: the widget's window divided by the applied zoom.
QSizeF screenSizeScaled(const QWidget* widget);

// "Phóng To": the UI zoom steps, the current one checked; a choice is
// applied and stored once the menu has closed. The title bar and the game
// window's menu both offer it.
SubMenu zoomMenu(QObject* context, SettingsStore& settings);

} // namespace zrv::app::shell
