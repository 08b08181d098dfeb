// tests/fake_service client.
#include "tests/fake_service/fake_service_client.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace zrv::fake {

namespace {

using Json = nlohmann::ordered_json;

// Runs the fake service as a child process and turns its line protocol into typed calls for tests.
// The constructor writes the scenario to a temporary file, starts the program and keeps its
// "ports" line, from which the endpoint methods build their URLs. The other calls go through
// command(), which sends one JSON line and blocks until one line comes back, so the calls run
// strictly one after another. If the start fails, started() stays false and command() gives an
// empty object, which the callers turn into empty results. The limit here, in milliseconds,
// applies to each single wait and not to a whole call.
constexpr int WAIT_MS = 10000;

} // namespace

// Gives the first match, ignoring case as HTTP header names require. A header sent with an empty
// value is returned as such and differs from a missing one.
std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Keeps the sent spelling, order and repeats.
QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first);
    return names;
}

FakeService::FakeService(const Json& scenario)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zrv-fake-scenario-XXXXXX.json"));
    // The child opens the file by name after this object is gone, so it must outlive this scope;
    // the destructor removes it.
    file.setAutoRemove(false);
    if (!file.open())
        return;
    file.write(QByteArray::fromStdString(scenario.dump()));
    // Closing writes out the buffered bytes before the child reads the file.
    file.close();
    // Set before the process starts, so the file is also removed when the start fails.
    m_scenarioPath = file.fileName();

    m_process = std::make_unique<QProcess>();
    // Errors go to the test's own standard error, which keeps standard output for protocol lines
    // alone.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(ZRV_FAKE_SERVICE_PROGRAM),
        { QStringLiteral("--scenario"), m_scenarioPath, QStringLiteral("--certs"), QStringLiteral(ZRV_FAKE_SERVICE_CERTS) });
    if (!m_process->waitForStarted(WAIT_MS))
        return;
    // Output may arrive in pieces, so this waits until a whole line is there. Any early return
    // leaves m_started false.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(WAIT_MS))
            return;
    }
    m_ports = QString::fromUtf8(m_process->readLine()).trimmed();
    m_started = m_ports.startsWith(QStringLiteral("ports "));
}

FakeService::~FakeService()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // End of input is the child's signal to quit, so it normally ends by itself; kill() is for
        // one that does not within the limit.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(WAIT_MS))
            m_process->kill();
        // Waits for the end after a kill(). If the process has already finished, this returns at
        // once.
        m_process->waitForFinished(WAIT_MS);
    }
    if (!m_scenarioPath.isEmpty())
        QFile::remove(m_scenarioPath);
}

// In "ports http=4000 https=4001 ...", "http" finds 4000: the '=' right after the name keeps it
// from matching "https=". A name that is not found, or a failed start, gives 0.
quint16 FakeService::port(const QString& name) const
{
    const QRegularExpression pattern(name + QStringLiteral("=(\\d+)"));
    return quint16(pattern.match(m_ports).captured(1).toUInt());
}

QString FakeService::httpEndpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port(QStringLiteral("http")));
}

QString FakeService::httpsEndpoint() const
{
    return QStringLiteral("https://127.0.0.1:%1/api").arg(port(QStringLiteral("https")));
}

// These files lie outside "/api", so the server marks such requests as atOrigin. The name is
// appended after arg(), so a '%' in it is not read as a placeholder.
QString FakeService::downloadUrl(const QString& fileName) const
{
    return QStringLiteral("https://127.0.0.1:%1/downloads/").arg(port(QStringLiteral("https"))) + fileName;
}

QString FakeService::selfSignedEndpoint() const
{
    return QStringLiteral("https://127.0.0.1:%1/api").arg(port(QStringLiteral("selfsigned")));
}

// The listener is plain TCP and never answers, so the caller may choose the scheme: with https the
// client waits in the TLS handshake, with http for the response.
QString FakeService::silentEndpoint(const QString& scheme) const
{
    return QStringLiteral("%1://127.0.0.1:%2/api").arg(scheme).arg(port(QStringLiteral("silent")));
}

// dump() without indentation escapes line breaks inside strings, so the command stays on one line
// and the added '\n' marks its end.
Json FakeService::command(const Json& command)
{
    if (!m_started)
        return Json::object();
    m_process->write(QByteArray::fromStdString(command.dump()) + '\n');
    m_process->waitForBytesWritten(WAIT_MS);
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(WAIT_MS))
            return Json::object();
    }
    // Parses without exceptions: text that is not JSON gives a discarded value.
    return Json::parse(m_process->readLine().toStdString(), nullptr, false);
}

QList<RecordedRequest> FakeService::requests()
{
    QList<RecordedRequest> list;
    const Json reply = command(Json { { "cmd", "requests" } });
    for (const Json& item : reply.value("requests", Json::array())) {
        RecordedRequest request;
        request.listener = QString::fromStdString(item.value("listener", ""));
        request.method = QString::fromStdString(item.value("method", ""));
        request.path = QString::fromStdString(item.value("path", ""));
        // The server sends null for a target without '?', which leaves query unset; an empty
        // string means that a '?' was there with nothing after it.
        if (item.contains("query") && item["query"].is_string())
            request.query = QString::fromStdString(item["query"].get<std::string>());
        for (const Json& header : item.value("headers", Json::array()))
            request.headers.append(
                { QByteArray::fromStdString(header[0].get<std::string>()), QByteArray::fromStdString(header[1].get<std::string>()) });
        // Undoes the base64 that lets any body bytes travel inside JSON.
        request.body = QByteArray::fromBase64(QByteArray::fromStdString(item.value("body", "")));
        list.append(std::move(request));
    }
    return list;
}

QStringList FakeService::violations()
{
    QStringList list;
    const Json reply = command(Json { { "cmd", "violations" } });
    for (const Json& item : reply.value("violations", Json::array()))
        list.append(QString::fromStdString(item.get<std::string>()));
    return list;
}

// The path is written without "/api", as recorded requests show it, e.g. "/v1/app/games". The call
// waits for the reply, so the fault is in place before the test's next request.
void FakeService::setFault(const QString& method, const QString& path, const Json& fault)
{
    command(Json { { "cmd", "fault" }, { "method", method.toStdString() }, { "path", path.toStdString() }, { "fault", fault } });
}

void FakeService::setScenarioKey(const QString& key, const Json& value)
{
    command(Json { { "cmd", "scenario" }, { "key", key.toStdString() }, { "value", value } });
}

// Empties the server's records and faults; scenario keys changed before this keep their new
// values.
void FakeService::clear()
{
    command(Json { { "cmd", "clear" } });
}

Json FakeService::issueTokens(const QString& accountId)
{
    return command(Json { { "cmd", "issue" }, { "account", accountId.toStdString() } });
}

void FakeService::expireAccessTokens()
{
    command(Json { { "cmd", "expire" } });
}

// Each message travels as base64 because it is binary.
QList<QPair<int, QByteArray>> FakeService::screenLog()
{
    QList<QPair<int, QByteArray>> log;
    const Json reply = command(Json { { "cmd", "screenLog" } });
    for (const Json& item : reply.value("messages", Json::array()))
        log.append({ item.value("connection", 0), QByteArray::fromBase64(QByteArray::fromStdString(item.value("data", ""))) });
    return log;
}

// Uses the same reply as screenLog(), so the whole log is transferred just to read one number.
int FakeService::screenConnections()
{
    return command(Json { { "cmd", "screenLog" } }).value("connections", 0);
}

int FakeService::openScreenConnections()
{
    return command(Json { { "cmd", "screenLog" } }).value("open", 0);
}

Json FakeService::mailLog()
{
    return command(Json { { "cmd", "mail" } }).value("mail", Json::array());
}

// Later matches overwrite earlier ones: after codes "111" and "222" to one address, the result is
// "222". The address must match exactly, including case.
QString FakeService::lastMailedCode(const QString& to)
{
    QString code;
    for (const Json& mail : mailLog()) {
        if (mail.value("to", "") == to.toStdString())
            code = QString::fromStdString(mail.value("code", ""));
    }
    return code;
}

// Read from the same folder that the child gets as --certs, so it needs no running service.
QList<QSslCertificate> FakeService::testCa()
{
    return QSslCertificate::fromPath(QStringLiteral(ZRV_FAKE_SERVICE_CERTS) + QStringLiteral("/ca.pem"));
}

} // namespace zrv::fake
