// launcher open-file queue: .jar files the desktop asked this process to
// open, held until the UI is ready for them, and the UI's early
// "launchFile" questions, held until launch has finished.
//
// On Linux a file opened from the file manager arrives on the command line
// and goes to the UI untouched, so nothing is queued there; openDocuments is
// the one entry through which a desktop hand-over of files would arrive.
// Qt thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zrv::launcher {

class OpenFileQueue {
public:
    // Answers one "launchFile" call: a path, or an invalid QVariant for none.
    using LaunchReply = std::function<void(const QVariant& path)>;
    // Sends "openWith" with the path to the UI; false when no window or
    // channel exists to send on.
    using OpenWithSender = std::function<bool(const QString& path)>;

    explicit OpenFileQueue(OpenWithSender sendOpenWith);

    // Files to open: only names whose extension, lower-cased, is "jar" are
    // kept; once the UI is ready they go over at once, else they wait.
    void openDocuments(const QStringList& paths);
    // "launchFile": deferred until launch has finished, then the first
    // waiting path (removed) or none.
    void launchFile(LaunchReply reply);
    // The end of launch: answers every deferred "launchFile" in arrival
    // order, one waiting path each while there are any. Once per process.
    void finishLaunching();
    // "markMain": the UI is ready; every waiting path is sent, in order.
    // Paths that cannot be sent stay for the next "markMain".
    void markMain();

    bool launchFinished() const { return m_launchFinished; }
    const QStringList& pendingOpen() const { return m_pendingOpen; }

private:
    void flush();

    OpenWithSender m_sendOpenWith;
    QStringList m_pendingOpen;
    QList<LaunchReply> m_launchWaiters;
    bool m_launchFinished = false;
    bool m_uiReady = false;
};

} // namespace zrv::launcher
