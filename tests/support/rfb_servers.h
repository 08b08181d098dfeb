// tests/support RFB servers: real remote-framebuffer servers for the
// remote-screen tests, all Debian packages: TigerVNC's Xvnc, x11vnc on an
// existing display, and websockify in front of either. Each takes a free
// loopback port (and Xvnc a free display number), waits until it listens,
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
    ServerProcess(const QString& program, const QStringList& arguments, quint16 port)
        : m_port(port)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        m_started = m_process.waitForStarted(10000)
            && QTest::qWaitFor([&] { return m_process.state() == QProcess::Running && portListens(port); }, 15000);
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
    // What the server wrote so far (for failure messages).
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QProcess m_process;
    quint16 m_port;
    bool m_started = false;
};

// A display number with no X server (no lock file, no socket).
inline int freeDisplayNumber()
{
    for (int n = 140; n < 400; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
    return -1;
}

// Xvnc: an X server whose screen is the RFB framebuffer. securityTypes as
// TigerVNC names them ("None").
inline std::unique_ptr<ServerProcess> startXvnc(int display, int width, int height, const QString& securityTypes = QStringLiteral("None"))
{
    const quint16 port = freeLoopbackPort();
    return std::make_unique<ServerProcess>(QStringLiteral("Xvnc"),
        QStringList { QStringLiteral(":%1").arg(display), QStringLiteral("-rfbport"), QString::number(port), QStringLiteral("-localhost"),
            QStringLiteral("-SecurityTypes"), securityTypes, QStringLiteral("-geometry"), QStringLiteral("%1x%2").arg(width).arg(height),
            QStringLiteral("-depth"), QStringLiteral("24"), QStringLiteral("-AlwaysShared"), QStringLiteral("-nolisten"), QStringLiteral("tcp") },
        port);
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
