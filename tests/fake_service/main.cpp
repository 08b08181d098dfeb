// tests/fake_service program: the service as the tests see it, on loopback.
//
// Usage: zrv_fake_service --scenario FILE --certs FOLDER
// Prints one "ports ..." line, then answers one JSON line on standard output
// for each JSON command line on standard input; ends at end of input or
// {"cmd": "quit"}.
#include "tests/fake_service/fake_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using zrv::fake::FakeServer;
using zrv::fake::Json;

namespace {

// Runs the fake service as a program driven over standard input and output. main() loads the
// scenario, opens the listeners and prints the ports line first, as the client reads that line
// before it sends anything. After that one event loop serves both the sockets and the command
// lines, so commands and requests are handled in turn on one thread and share the server without
// locks. The flush after each line is needed because output to a pipe is buffered, and the client
// would otherwise wait for a line that has not left the process.
void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Gives the argument after the name, or an empty string when the name is absent or comes last.
QString argument(const QStringList& args, const QString& name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Without --scenario the service runs on an empty object.
    Json scenario = Json::object();
    if (const QString path = argument(args, QStringLiteral("--scenario")); !path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fake service: cannot read the scenario %s\n", qPrintable(path));
            return 2;
        }
        // Parsing without exceptions turns broken JSON into a discarded value, which the object
        // check below also catches.
        scenario = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!scenario.is_object()) {
            std::fprintf(stderr, "fake service: the scenario is not a JSON object\n");
            return 2;
        }
    }
    FakeServer server(std::move(scenario), argument(args, QStringLiteral("--certs")));
    if (!server.listen()) {
        std::fprintf(stderr, "fake service: cannot listen\n");
        return 2;
    }
    printLine(server.portsLine().toUtf8());

    // Holds the start of a line whose end has not arrived yet; one read may bring half a command
    // or several.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[65536];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // 0 is end of input, which is how the client stops the service; a read error ends it too.
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const Json command = Json::parse(pending.left(end).toStdString(), nullptr, false);
            // Removed before the command runs, so the loop goes on with the next line.
            pending.remove(0, end + 1);
            if (command.is_object() && command.value("cmd", "") == "quit") {
                QCoreApplication::quit();
                // Lines after "quit" are not run, and "quit" itself gets no reply.
                return;
            }
            printLine(QByteArray::fromStdString(server.command(command).dump()));
        }
    });
    return QCoreApplication::exec();
}
