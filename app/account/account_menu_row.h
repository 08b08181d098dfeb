// app/account account menu row: one tappable row of the account page and
// the security page: an icon tile, the bold title over an optional one-line
// subtitle (cut with an ellipsis), an optional count badge and a chevron.
// Qt thread only.
#pragma once

#include "app/core/app_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace zrv::app {

class AccountMenuRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        AppIcon icon = AppIcon::none;
        QColor accent;
        QString label;
        QString subtitle; // none when empty
        int count = 0; // the badge shows from 1
        bool danger = false; // the title in the accent colour
        std::function<void()> onTap;
    };

    explicit AccountMenuRow(Options options, QWidget* parent = nullptr);

    const QString& label() const { return m_options.label; }
    // The badge's text, empty without one.
    QString badgeText() const;
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Options m_options;
};

} // namespace zrv::app
