// app/core views service icon view: the icon of a service game, fetched by
// address from an icon source (the account service's shared icon map, see
// serviceIcons), with a placeholder until bytes arrive (and when none come).
// Qt thread only.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace zrv::app {

class ServiceIconView : public QWidget {
    Q_OBJECT
public:
    using Placeholder = std::function<QWidget*()>;
    // The bytes of the image at an address; none for a missing image.
    using IconSource = std::function<QFuture<std::optional<QByteArray>>(const QString& address)>;

    // placeholder: made on demand; without one, the GameIcon of the name.
    ServiceIconView(IconSource icons, std::optional<QString> iconUrl, QString name, double size,
        Placeholder placeholder = nullptr, QWidget* parent = nullptr);

    // A different address (compared as text) loads again.
    void setIconUrl(std::optional<QString> iconUrl);
    bool showsIcon() const { return m_showsIcon; }
    QSize sizeHint() const override;

private:
    void loadIcon();
    void display(QWidget* content, bool icon);

    IconSource m_icons;
    std::optional<QString> m_iconUrl;
    QString m_name;
    double m_size;
    Placeholder m_placeholder;
    QStackedLayout* m_layout;
    int m_generation = 0; // an answer for an earlier address is dropped
    bool m_showsIcon = false;
};

} // namespace zrv::app
