// app/account password field: the text field of every account form (names,
// e-mail, codes and passwords alike): the label above, the leading icon in
// its accent colour, the hint inside, the error (up to two lines) under it,
// and for passwords the show/hide toggle. Autofill hints have no desktop
// counterpart here and are left out. Qt thread only.
#pragma once

#include "app/core/app_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;

namespace zrv::app {


class PasswordField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        AppIcon icon = AppIcon::none;
        QColor accent; // the theme's accent when not given
        QString hint;
        bool password = false;
        std::function<void(const QString&)> submit; // Enter
    };

    explicit PasswordField(Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const;
    // Shown as "•" while hidden (password fields start hidden).
    bool isTextHidden() const { return m_hidden; }
    QLineEdit* lineEdit() const { return m_edit; }
    // The show/hide toggle of a password field, else null.
    QAction* toggle() const { return m_toggle; }
    // Replaces the show/hide toggle by another trailing control.
    void setTrailingControl(QWidget* control);

private:
    void applyHidden();

    QLineEdit* m_edit;
    QLabel* m_error;
    QAction* m_toggle = nullptr;
    bool m_hidden;
    QColor m_accent;
};

// A periodic 1 s count down to 0, shared by the code-sending screens: the
// send button is enabled again n seconds after the start.
class ResendCountdown : public QObject {
    Q_OBJECT
public:
    explicit ResendCountdown(QObject* parent = nullptr);

    int secondsLeft() const { return m_seconds; }
    // Restarts the count at n (0 or less: done at once).
    void start(int seconds);
    // Test seam: the length of one tick in milliseconds (1000).
    void setTickMs(int ms) { m_tickMs = ms; }

signals:
    void changed();

private:
    void tick();

    int m_seconds = 0;
    int m_tickMs = 1000;
    int m_timer = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
};

} // namespace zrv::app
