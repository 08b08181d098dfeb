// app/play frame view: the frames of one game session scaled into a box,
// the pointer turned into the game's touches, and the small views the play
// screen lays over or in place of the frame (sleep cover, error view, frames
// per second badge). Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/views/buttons.h"
#include "app/play/session_backend.h"
#include "app/play/sound_player.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace zrv::app {

// Where a w × h frame is drawn in a W × H box: the whole box for stretch (and
// for fit when the aspect ratios differ by less than 2 %), else the frame
// scaled by min(W / w, H / h) (integer: floored when at least 1) and centred.
// Empty when a side is not above 0.
QRectF frameDestinationRect(double boxWidth, double boxHeight, int frameWidth, int frameHeight, ScaleMode mode);

// The frame pixel under a point of the frame rectangle, for a touch of the
// game: none for a press outside the frame (or without a frame); moves and
// releases outside are pinned to the edge pixel.
std::optional<QPoint> touchPixel(const QRectF& frameRect, QSize frameSize, PointerPhase phase, QPointF position);

class GameScreenView : public QWidget {
    Q_OBJECT
public:
    static constexpr int START_WAIT_MS = 700;

    struct Config {
        std::shared_ptr<SessionBackend> session;
        ScaleMode scale = ScaleMode::fit;
        bool live = true; // false: subscribes to nothing, shows what it has
        bool smoothing = false; // medium filtering instead of hard pixels
    };

    // timers: the start wait's (the product's QTimers unless a test gives
    // its own).
    explicit GameScreenView(QWidget* parent = nullptr, std::shared_ptr<OneShotTimers> timers = {});
    ~GameScreenView() override;

    // A change of session or live flag restarts the stream and the start
    // wait; the image stays until a new frame replaces it.
    void configure(Config config);
    const Config& config() const { return m_config; }
    // Drawn at the frame rectangle's top-left corner while there is an image
    // (owned by the view; null removes it).
    void setCornerBadge(QWidget* badge);

    const QImage& image() const { return m_image; }
    QRectF frameRect() const { return m_frameRect; }
    // The start wait passed without a frame: the starting text shows.
    bool showsStartingText() const { return m_waited && m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startFrameView();
    void stopSubscription();
    void onFrame(const RgbaFrame& frame);
    void layOut();
    void sendTouch(PointerPhase phase, QPointF position);

    Config m_config;
    std::shared_ptr<OneShotTimers> m_timers;
    std::unique_ptr<OneShotTimer> m_waitTimer;
    std::shared_ptr<SessionBackend> m_subscribedSession;
    int m_subscription = -1;
    QImage m_image;
    QRectF m_frameRect;
    bool m_waited = false;
    QPointer<QWidget> m_badge;
};

// The cover of a sleeping game; any tap wakes it.
class SleepOverlay : public QWidget {
    Q_OBJECT
public:
    explicit SleepOverlay(views::Action wake, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    views::Action m_wake;
};

// Shown instead of the frame when a game could not start or failed.
class GameErrorView : public QWidget {
    Q_OBJECT
public:
    GameErrorView(const QString& error, views::Action retry, QWidget* parent = nullptr);
    const QString& error() const { return m_error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_error;
};

// A small text on half-transparent black, rounded only at the bottom right,
// to sit in the frame's top-left corner.
class FpsBadge : public QWidget {
    Q_OBJECT
public:
    explicit FpsBadge(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace zrv::app
