// app/core views memory image: a picture from the service shown as a user
// avatar once its bytes arrive from the image cache, a placeholder until
// then or when none come. Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace zrv::app::views {

// The service image cache: one task of an address's bytes, shared by every
// view that asks for the same address (none when unavailable).
class ImageCache {
public:
    virtual ~ImageCache() = default;
    virtual QFuture<std::optional<QByteArray>> imageBytes(const QString& address) = 0;
};

// Asks the cache once, on creation, when an address is given; shows the
// placeholder while waiting, without an address or when no bytes came, else
// a UserAvatar of the name, the bytes and the size.
class MemoryImageView : public QWidget {
    Q_OBJECT
public:
    MemoryImageView(ImageCache* cache, const std::optional<QString>& address, const QString& name, QWidget* placeholder,
        double size, QWidget* parent = nullptr);
    // The placeholder or the avatar, whichever shows.
    QWidget* shown() const { return m_shown; }
    bool showsImage() const { return m_showsImage; }

private:
    void show(QWidget* view);

    QString m_name;
    double m_size;
    QPointer<QWidget> m_shown;
    bool m_showsImage = false;
};

} // namespace zrv::app::views
