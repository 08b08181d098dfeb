// tests/support RFB servers: real remote-framebuffer servers for the
// remote-screen tests, all Debian packages: TigerVNC's Xvnc, x11vnc on an
// existing display, and websockify in front of either. Each takes a free
// loopback port (and Xvnc the first free display), waits until it listens,
// and is stopped by its own pid when destroyed. Needs a Qt event loop.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest/QTest>

#include <memory>

namespace zrv::testing {

// A port nobody listens on at the moment of asking.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

inline bool portListens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

// One server program; terminated (then killed) by its pid when destroyed.
class ServerProcess {
public:
    // writesDisplay: the program prints the X display it took on its
    // standard output (an X server started with -displayfd 1); the server
    // counts as started once that number is read as well.
    ServerProcess(const QString& program, const QStringList& arguments, quint16 port, bool writesDisplay = false)
        : m_port(port)
    {
        if (!writesDisplay)
            m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        m_started = m_process.waitForStarted(10000) && QTest::qWaitFor([&] {
            return m_process.state() == QProcess::Running && (!writesDisplay || readDisplay()) && portListens(port);
        }, 15000);
    }
    ~ServerProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return m_started; }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    // The X display the server took (-1 for one that is no X server).
    int display() const { return m_display; }
    // What the server wrote so far (for failure messages).
    QString output()
    {
        return QString::fromLocal8Bit(m_process.readAllStandardOutput() + m_process.readAllStandardError());
    }

private:
    QProcess m_process;
    quint16 m_port;
    bool m_started = false;
    int m_display = -1;

    bool readDisplay()
    {
        if (m_display < 0 && m_process.canReadLine()) {
            bool ok = false;
            const int display = m_process.readLine().trimmed().toInt(&ok);
            if (ok)
                m_display = display;
        }
        return m_display >= 0;
    }
};

// Xvnc: an X server whose screen is the RFB framebuffer. securityTypes as
// TigerVNC names them ("None"). It takes the first free display itself
// (-displayfd), as the tests' Xvfb does: tests running side by side would
// otherwise race for one number and all but one server would exit.
inline std::unique_ptr<ServerProcess> startXvnc(int width, int height, const QString& securityTypes = QStringLiteral("None"))
{
    const quint16 port = freeLoopbackPort();
    return std::make_unique<ServerProcess>(QStringLiteral("Xvnc"),
        QStringList { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-rfbport"), QString::number(port), QStringLiteral("-localhost"),
            QStringLiteral("-SecurityTypes"), securityTypes, QStringLiteral("-geometry"), QStringLiteral("%1x%2").arg(width).arg(height),
            QStringLiteral("-depth"), QStringLiteral("24"), QStringLiteral("-AlwaysShared"),
            // Every test connects from 127.0.0.1, and readiness probes count
            // as failed attempts: five would lock the tests out for a while.
            QStringLiteral("-UseBlacklist"), QStringLiteral("0"), QStringLiteral("-nolisten"), QStringLiteral("tcp") },
        port, true);
}

// x11vnc serving an existing display; with a password it offers VncAuth only.
inline std::unique_ptr<ServerProcess> startX11vnc(int display, const QString& password = QString())
{
    const quint16 port = freeLoopbackPort();
    QStringList arguments { QStringLiteral("-display"), QStringLiteral(":%1").arg(display), QStringLiteral("-rfbport"), QString::number(port),
        QStringLiteral("-localhost"), QStringLiteral("-shared"), QStringLiteral("-forever"), QStringLiteral("-quiet"),
        // the pointer painted into the picture would differ from the display's
        QStringLiteral("-nocursor") };
    if (password.isEmpty())
        arguments << QStringLiteral("-nopw");
    else
        arguments << QStringLiteral("-passwd") << password;
    return std::make_unique<ServerProcess>(QStringLiteral("x11vnc"), arguments, port);
}

// websockify: WebSocket on a free port, raw TCP to targetPort.
inline std::unique_ptr<ServerProcess> startWebsockify(quint16 targetPort)
{
    const quint16 port = freeLoopbackPort();
    return std::make_unique<ServerProcess>(QStringLiteral("websockify"),
        QStringList { QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("127.0.0.1:%1").arg(targetPort) }, port);
}

// Runs one X client program to its end on the display; its exit code.
inline int runOnDisplay(int display, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(15000))
        return -1;
    return process.exitCode();
}

} // namespace zrv::testing
