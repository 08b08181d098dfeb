// app/core views service icon view.
#include "app/core/views/service_icon_view.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/avatars.h"

#include <QStackedLayout>

namespace zrv::app {

// Shows a fixed-size square whose placeholder gives way to the fetched icon. loadIcon displays the
// placeholder at once and then asks the source; the answer is used only if the view still exists
// and `m_generation` has not moved on. display swaps the one widget in the layout.
ServiceIconView::ServiceIconView(IconSource icons, std::optional<QString> iconUrl, QString name, double size,
    Placeholder placeholder, QWidget* parent)
    : QWidget(parent)
    , m_icons(std::move(icons))
    , m_iconUrl(std::move(iconUrl))
    , m_name(std::move(name))
    , m_size(size)
    , m_placeholder(std::move(placeholder))
    , m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFixedSize(sizeHint());
    loadIcon();
}

QSize ServiceIconView::sizeHint() const
{
    return QSize(views::ipx(m_size), views::ipx(m_size));
}

void ServiceIconView::setIconUrl(std::optional<QString> iconUrl)
{
    if (iconUrl == m_iconUrl)
        return;
    m_iconUrl = std::move(iconUrl);
    loadIcon();
}

void ServiceIconView::loadIcon()
{
    // Counted up even with no address: if an address is asked for as 1 and then cleared as 2, its
    // late answer finds 1 != 2 and the placeholder stays.
    const int generation = ++m_generation;
    display(m_placeholder ? m_placeholder() : new views::GameIcon(m_name, std::nullopt, m_size), false);
    if (!m_iconUrl || !m_icons)
        return;
    QPointer<ServiceIconView> self(this);
    m_icons(*m_iconUrl).then([self, generation](const std::optional<QByteArray>& bytes) {
        if (!self || generation != self->m_generation || !bytes)
            return;
        self->display(new views::GameIcon(self->m_name, bytes, self->m_size), true);
    });
}

void ServiceIconView::display(QWidget* content, bool icon)
{
    while (QLayoutItem* old = m_layout->takeAt(0)) {
        // takeAt hands over the item, and deleting the item does not delete its widget, so both
        // are freed.
        delete old->widget();
        delete old;
    }
    m_layout->addWidget(content);
    m_showsIcon = icon;
}

} // namespace zrv::app
