// app/core views memory image.
#include "app/core/views/memory_image.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/avatars.h"

#include <QVBoxLayout>

namespace zrv::app::views {

MemoryImageView::MemoryImageView(ImageCache* cache, const std::optional<QString>& address, const QString& name,
    QWidget* placeholder, double size, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    setFixedSize(ipx(size), ipx(size));
    show(placeholder ? placeholder : new UserAvatar(name, std::nullopt, size));
    if (!cache || !address || address->isEmpty())
        return;
    QPointer<MemoryImageView> self(this);
    cache->imageBytes(*address)
        .then(continuationContext(), boundTo(this, [self](std::optional<QByteArray> bytes) {
            if (!self || !bytes || bytes->isEmpty())
                return;
            self->show(new UserAvatar(self->m_name, *bytes, self->m_size));
            self->m_showsImage = true;
        }))
        .onFailed([] {
            // No picture: the placeholder stays.
        });
}

void MemoryImageView::show(QWidget* view)
{
    // Deletes the previous widget, including a placeholder passed in by the caller, so callers
    // must not keep a plain pointer to it.
    delete m_shown;
    m_shown = view;
    layout()->addWidget(view);
    view->show();
}

} // namespace zrv::app::views
