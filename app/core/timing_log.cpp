// app/core timing log: marks appended to the timing file, and the probe.
#include "app/core/timing_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace zrv::app {

bool timingEnabled()
{
    static const bool enabled = !qEnvironmentVariable("ZRV_TIMING").isEmpty();
    return enabled;
}

QString timingLogPath()
{
    QString folder = qEnvironmentVariable("TEMP");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/zrv-timing.log");
}

void timingMark(const QString& mark)
{
    if (!timingEnabled())
        return;
    const QByteArray line = QString::number(QDateTime::currentMSecsSinceEpoch()).toUtf8() + " ui " + mark.toUtf8() + '\n';
    int fd = ::open(QFile::encodeName(timingLogPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    // One write per line, so lines of several processes never interleave.
    ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    (void)written;
    ::close(fd);
}

void FrameTimingLogger::start(QObject* rootWindow)
{
    static bool started = false;
    if (started || !timingEnabled() || !rootWindow)
        return;
    started = true;
    new FrameTimingLogger(rootWindow); // lives as long as the root window
}

FrameTimingLogger::FrameTimingLogger(QObject* rootWindow)
    : QObject(rootWindow)
    , m_root(rootWindow)
{
    m_clock.start();
    m_lastTickMs = m_clock.elapsed();
    m_ticker.setInterval(20);
    connect(&m_ticker, &QTimer::timeout, this, &FrameTimingLogger::tick);
    m_ticker.start();
    rootWindow->installEventFilter(this);
}

void FrameTimingLogger::tick()
{
    const qint64 now = m_clock.elapsed();
    const qint64 gap = now - m_lastTickMs;
    m_lastTickMs = now;
    if (gap > 80)
        timingMark(QStringLiteral("stall %1ms").arg(gap));
}

bool FrameTimingLogger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_root || event->type() != QEvent::UpdateRequest || m_insideUpdate)
        return false;
    // Deliver the update here so that its whole duration can be measured;
    // QObject::event is the public entry of the window's own handler.
    m_insideUpdate = true;
    QElapsedTimer timer;
    timer.start();
    watched->event(event);
    const qint64 buildMs = timer.nsecsElapsed() / 1000 / 1000;
    m_insideUpdate = false;
    const qint64 rasterMs = 0;
    if (buildMs > 50 || rasterMs > 50)
        timingMark(QStringLiteral("frame build %1ms raster %2ms").arg(buildMs).arg(rasterMs));
    return true;
}

} // namespace zrv::app
