// app/play play page: see play_page.h.
#include "app/play/play_page.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

PlayPageFrame buildPlayPage(QWidget* page, const QString& title)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(ipx(8), ipx(6), ipx(12), ipx(6));
    barRow->setSpacing(ipx(8));
    barRow->addWidget(backButton());
    barRow->addWidget(themedLabel(title, appFont(18, 700), currentTheme().text), 1);
    auto* barEnd = new QHBoxLayout;
    barEnd->setContentsMargins(0, 0, 0, 0);
    barRow->addLayout(barEnd);
    column->addWidget(bar);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(ipx(16), ipx(8), ipx(16), ipx(16));
    bodyColumn->setSpacing(ipx(12));
    scroll->setWidget(body);
    // setWidget makes the body fill itself; the page's background shows.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return { barEnd, bodyColumn };
}

void clearLayout(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace zrv::app
