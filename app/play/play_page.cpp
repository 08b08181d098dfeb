// app/play play page: see play_page.h.
#include "app/play/play_page.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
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

ScrollPositionKeeper::ScrollPositionKeeper(QVBoxLayout* body)
    : m_body(body)
{
    QWidget* widget = body->parentWidget();
    while (widget && !m_scroll) {
        m_scroll = qobject_cast<QScrollArea*>(widget);
        widget = widget->parentWidget();
    }
    if (!m_scroll)
        return;
    m_value = m_scroll->verticalScrollBar()->value();
    // A focused row that goes hands the focus to the next one, and the
    // scroll area brings that one into view: the page would jump to its
    // first row. The page holds the focus meanwhile.
    QWidget* focused = QApplication::focusWidget();
    if (focused && m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused))
        m_scroll->setFocus(Qt::OtherFocusReason);
}

ScrollPositionKeeper::~ScrollPositionKeeper()
{
    if (!m_scroll || !m_scroll->widget() || !m_body)
        return;
    // Rows added to a shown page show on a later turn; until then the
    // column measures empty and the scroll bar falls back to the top. Shown
    // now (as they would be then, unless hidden on purpose) and measured at
    // once, the column has its height and the old position is there to take.
    for (int i = 0; i < m_body->count(); ++i) {
        QWidget* row = m_body->itemAt(i)->widget();
        if (row && !row->testAttribute(Qt::WA_WState_ExplicitShowHide))
            row->show();
    }
    m_scroll->setWidgetResizable(true);
    m_scroll->verticalScrollBar()->setValue(m_value);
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
