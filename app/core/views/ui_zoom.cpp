// app/core shell UI zoom.
#include "app/core/views/ui_zoom.h"

#include "app/core/game_windows.h"
#include "app/core/settings_store.h"
#include "app/core/views/app_theme.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>

namespace zrv::app::shell {

namespace {

// Qt's own controls (menus, fields, scroll bars, check marks) measure
// themselves through the style; every length it gives grows with the zoom.
class ZoomStyle : public QProxyStyle {
public:
    explicit ZoomStyle(double zoom)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , m_zoom(zoom)
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        // Negative answers mean "the default" and are not lengths.
        return base <= 0 ? base : static_cast<int>(std::lround(base * m_zoom));
    }

private:
    double m_zoom;
};

// The label size of Qt's own controls at zoom 1.
constexpr double APPLICATION_FONT_SIZE = 13;

} // namespace

UiZoomNotifier& UiZoomNotifier::instance()
{
    static UiZoomNotifier notifier;
    return notifier;
}

void UiZoomNotifier::setValue(double zoom)
{
    if (zoom == m_value)
        return;
    m_value = zoom;
    emit changed(zoom);
}

QString zoomLabel(double zoom)
{
    if (zoom == std::floor(zoom))
        return QStringLiteral("x %1").arg(static_cast<int>(zoom));
    return QStringLiteral("x ") + QString::number(zoom, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

void applyUiScale(double zoom)
{
    views::setUiScale(zoom);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    views::loadAppFonts();
    QApplication::setFont(views::appFont(APPLICATION_FONT_SIZE, 500));
    QApplication::setStyle(new ZoomStyle(zoom)); // the application owns it
}

QSizeF screenSizeScaled(const QWidget* widget)
{
    const QWidget* window = widget->window();
    return QSizeF(window->width() / currentUiZoom(), window->height() / currentUiZoom());
}

SubMenu zoomMenu(QObject* context, SettingsStore& settings)
{
    SettingsStore* store = &settings;
    SubMenu zoom { QStringLiteral("Phóng To"), MenuIcon::zoomIn, {} };
    for (double step : UI_ZOOM_STEPS) {
        zoom.entries.push_back(checkEntry(zoomLabel(step), UiZoomNotifier::instance().value() == step,
            afterMenuClosed(context, [store, step] {
                UiZoomNotifier::instance().setValue(step);
                store->setUiZoom(step);
            })));
    }
    return zoom;
}

} // namespace zrv::app::shell
