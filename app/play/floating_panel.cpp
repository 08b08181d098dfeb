// app/play floating panel: see floating_panel.h.
#include "app/play/floating_panel.h"

#include <QPointer>

#include <utility>

namespace zrv::app {
namespace {

struct FloatingPanel {
    QPointer<QWidget> panel;
    std::function<void()> onClose;
};

FloatingPanel& openPanel()
{
    static FloatingPanel s_panel;
    return s_panel;
}

} // namespace

void openFloatingPanel(QWidget* panel, std::function<void()> onClose)
{
    closeFloatingPanel(true);
    openPanel() = { panel, std::move(onClose) };
    if (panel)
        panel->show();
}

void closeFloatingPanel(bool runOnClose)
{
    // Taken out first: the callback may open the next panel.
    FloatingPanel closing = std::exchange(openPanel(), {});
    if (closing.panel) {
        closing.panel->hide();
        closing.panel->deleteLater();
    }
    if (runOnClose && closing.onClose)
        closing.onClose();
}

bool isFloatingPanelOpen()
{
    return !openPanel().panel.isNull();
}

} // namespace zrv::app
