// app/library service icon view: the icon of a service game, fetched by
// address through the account service's shared icon map, with a
// placeholder until bytes arrive (and when none come). Qt thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace zrv::app {

class AccountService;

class ServiceIconView : public QWidget {
    Q_OBJECT
public:
    using Placeholder = std::function<QWidget*()>;

    // placeholder: made on demand; without one, the GameIcon of the name.
    ServiceIconView(AccountService& account, std::optional<QString> iconUrl, QString name, double size,
        Placeholder placeholder = nullptr, QWidget* parent = nullptr);

    // A different address (compared as text) loads again.
    void setIconUrl(std::optional<QString> iconUrl);
    bool showsIcon() const { return m_showsIcon; }
    QSize sizeHint() const override;

private:
    void loadIcon();
    void display(QWidget* content, bool icon);

    AccountService& m_account;
    std::optional<QString> m_iconUrl;
    QString m_name;
    double m_size;
    Placeholder m_placeholder;
    QStackedLayout* m_layout;
    int m_generation = 0; // an answer for an earlier address is dropped
    bool m_showsIcon = false;
};

} // namespace zrv::app
