// app/core views toast: the one message at a time in the top-right corner
// of the window, over everything else: `showToast` and `dismissToast`.
// Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/views/app_theme.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace zrv::app::views {

// The window's root overlay: where transient views such as toasts go. The
// app root installs one on its window; a window without one shows none.
class RootOverlay : public QObject {
    Q_OBJECT
public:
    explicit RootOverlay(QWidget* window);
    QWidget* host() const { return m_host; }
    // The overlay of the context's window, or null.
    static RootOverlay* of(const QWidget* context);

private:
    QWidget* m_host;
};

inline constexpr int TOAST_MS = 3000;
inline constexpr int TOAST_FADE_MS = 180;
inline constexpr double TOAST_MAX_WIDTH = 360;

// One shown toast. It owns its timers, so a toast that goes away for any
// reason (its window torn down included) leaves none running.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(const QString& message, ToastType type, int durationMs, QWidget* host);

    const QString& message() const { return m_message; }
    ToastType type() const { return m_type; }
    bool isClosing() const { return m_closing; }
    // Fades out over 180 ms and removes the toast; a second call does nothing.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QString m_message;
    ToastType m_type;
    bool m_closing = false;
    QTimer m_dismissTimer;
    QTimer m_removalTimer;
    QVariantAnimation m_appear; // 0 hidden at the right .. 1 in place
};

// Shows the message as the window's toast, fading out the one shown
// before; nothing without a root overlay. Answers the new toast (or null).
ToastView* showToast(const QWidget* context, const QString& message, int durationMs = TOAST_MS, ToastType type = ToastType::success);
void dismissToast(ToastView* toast);
// The toast on screen, or null.
ToastView* currentToast();

} // namespace zrv::app::views
