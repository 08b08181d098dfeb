// app/core shell system appearance: whether the desktop prefers a dark look,
// from the freedesktop setting "color-scheme" of the settings portal (over
// the session bus), followed while the process runs. Light when the desktop
// says nothing. Qt thread only.
#pragma once

#include <QDBusVariant>
#include <QObject>

namespace zrv::app::shell {

class SystemAppearance : public QObject {
    Q_OBJECT
public:
    static SystemAppearance& instance();
    bool prefersDark() const { return m_dark; }
    // The portal's value of "color-scheme": 1 is dark, anything else light.
    void setColorScheme(uint value);

signals:
    void changed();

private:
    SystemAppearance();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    bool m_dark = false;
};

} // namespace zrv::app::shell
