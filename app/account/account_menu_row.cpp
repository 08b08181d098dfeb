// app/account account menu row.
#include "app/account/account_menu_row.h"

#include "app/core/views/badges.h"
#include "app/core/views/headers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

// Lays out one clickable row from its options, left to right, and keeps those options for later.
// The widgets are built once here, while the badge text and the tap callback are read from the
// stored options on demand. A left click ends in tap(), which code can also call directly.
AccountMenuRow::AccountMenuRow(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    const AppTheme& theme = currentTheme();
    setObjectName(m_options.label);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, ipx(6), 0, ipx(6));
    row->setSpacing(ipx(12));
    row->addWidget(new IconTile(m_options.icon, m_options.accent, 34));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    texts->addWidget(elidedLabel(m_options.label, appFont(14, 700), m_options.danger ? m_options.accent : theme.text));
    if (!m_options.subtitle.isEmpty())
        texts->addWidget(elidedLabel(m_options.subtitle, appFont(12, 500), theme.muted));
    // The stretch of 1 gives spare width to the texts, keeping badge and chevron at the right
    // edge.
    row->addLayout(texts, 1);
    if (m_options.count >= 1)
        row->addWidget(new CountBadge(m_options.count));
    row->addWidget(themedLabel(iconText(AppIcon::chevronRight), iconFont(20), theme.muted));
}

QString AccountMenuRow::badgeText() const
{
    return m_options.count >= 1 ? countBadgeText(m_options.count) : QString();
}

void AccountMenuRow::tap()
{
    if (m_options.onTap)
        m_options.onTap();
}

void AccountMenuRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Acting on release inside the row lets a press be cancelled by dragging off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

} // namespace zrv::app
