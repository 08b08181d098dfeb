// launcher open-file queue: the queue and the deferred launch answers.
#include "launcher/open_file_queue.h"

#include <QFileInfo>

namespace zrv::launcher {

// Passes .jar paths to the UI by two routes: pushed through the sender once markMain has run, or
// pulled one at a time by launchFile once finishLaunching has run. Both routes draw on
// m_pendingOpen, and a path leaves it when handed over, so one entry never goes out by both.
OpenFileQueue::OpenFileQueue(OpenWithSender sendOpenWith)
    : m_sendOpenWith(std::move(sendOpenWith))
{
}

void OpenFileQueue::openDocuments(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (QFileInfo(path).suffix().toLower() != QStringLiteral("jar"))
            continue;
        if (m_uiReady && m_sendOpenWith && m_sendOpenWith(path))
            continue;
        m_pendingOpen.append(path);
    }
}

void OpenFileQueue::launchFile(LaunchReply reply)
{
    if (!m_launchFinished) {
        m_launchWaiters.append(std::move(reply));
        return;
    }
    reply(m_pendingOpen.isEmpty() ? QVariant() : QVariant(m_pendingOpen.takeFirst()));
}

void OpenFileQueue::finishLaunching()
{
    m_launchFinished = true;
    // The list is emptied before any reply runs, so a launchFile made from inside a reply is
    // answered directly and cannot alter the list being walked.
    const QList<LaunchReply> waiters = std::exchange(m_launchWaiters, {});
    for (const LaunchReply& reply : waiters)
        reply(m_pendingOpen.isEmpty() ? QVariant() : QVariant(m_pendingOpen.takeFirst()));
}

void OpenFileQueue::markMain()
{
    m_uiReady = true;
    flush();
}

void OpenFileQueue::flush()
{
    QStringList waiting;
    for (const QString& path : std::exchange(m_pendingOpen, {})) {
        if (!m_sendOpenWith || !m_sendOpenWith(path))
            waiting.append(path);
    }
    m_pendingOpen = waiting;
}

} // namespace zrv::launcher
