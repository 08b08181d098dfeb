// app/core timing log: time marks of the start-up path and the frame-timing
// probe, written only in timing mode (ZRV_TIMING set and not empty).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace zrv::app {

// Evaluated once per process.
bool timingEnabled();

// "zrv-timing.log" in $TEMP, or in the system temporary folder.
QString timingLogPath();

// Appends "<ms since epoch> ui <mark>\n" synchronously (marks keep their
// order). Nothing outside timing mode; never fails.
void timingMark(const QString& mark);

// The frame-timing probe: a 20 ms ticker marks "stall <n>ms" when a tick
// comes more than 80 ms after the previous one, and every update of the root
// window (the paint of all its widgets and the flush) that takes more than
// 50 ms marks "frame build <n>ms raster 0ms". Qt Widgets paints and rasters
// in one step, so the whole update counts as build. Qt thread only.
class FrameTimingLogger : public QObject {
    Q_OBJECT
public:
    // Starts the probe on rootWindow (a top-level QWidget or QWindow), once per
    // process and only in timing mode.
    static void start(QObject* rootWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrameTimingLogger(QObject* rootWindow);
    void tick();

    QPointer<QObject> m_root;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTickMs = 0;
    bool m_insideUpdate = false;
};

} // namespace zrv::app
