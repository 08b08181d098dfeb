// app/play wrap box: see wrap_box.h.
#include "app/play/wrap_box.h"

#include "app/core/views/app_theme.h"

#include <algorithm>

namespace zrv::app {

// Flows child widgets into lines and reports the height they need; measuring and placing share
// place(), so the height the layout reserves matches what a resize lays out.
WrapBox::WrapBox(double spacing, QWidget* parent)
    : QWidget(parent)
    , m_spacing(views::ipx(spacing))
{
    // Height depends on width here, and Qt layouts ask heightForWidth() only when the size policy
    // carries this flag.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapBox::add(QWidget* child)
{
    child->setParent(this);
    m_children.append(child);
    updateGeometry();
}

QSize WrapBox::sizeHint() const
{
    return { width(), heightForWidth(std::max(width(), 1)) };
}

QSize WrapBox::minimumSizeHint() const
{
    return { 0, heightForWidth(std::max(width(), 1)) };
}

int WrapBox::place(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* child : m_children) {
        const QSize size = child->sizeHint();
        // The x > 0 test keeps a child wider than the box on its own line instead of wrapping
        // forever below blank ones. With width 100, spacing 8 and three children 40 wide, x runs
        // 0, 48, 96; the third would end at 136, so it wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (apply)
            child->setGeometry(x, y, size.width(), size.height());
        x += size.width() + m_spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

} // namespace zrv::app
