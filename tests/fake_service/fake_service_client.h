// tests/fake_service client: starts the fake service for one test and talks
// to it over its standard input and output.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace zrv::fake {

struct RecordedRequest {
    QString listener;
    QString method;
    QString path; // without the endpoint's "/api"
    std::optional<QString> query;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;
};

// One running fake service. Stopped when destroyed.
class FakeService {
public:
    explicit FakeService(const nlohmann::ordered_json& scenario = nlohmann::ordered_json::object());
    ~FakeService();

    bool started() const { return m_started; }
    // Endpoints ending in "/api" on each listener.
    QString httpEndpoint() const;
    QString httpsEndpoint() const;      // signed by the test CA
    QString selfSignedEndpoint() const; // signed by no one
    QString silentEndpoint(const QString& scheme) const; // accepts, never answers
    // A file of the scenario's "downloads" on the test-CA listener.
    QString downloadUrl(const QString& fileName) const;

    QList<RecordedRequest> requests();
    QStringList violations();
    // Scripts what method + path answer (see Fault in fake_server.h).
    void setFault(const QString& method, const QString& path, const nlohmann::ordered_json& fault);
    void clear();
    // Replaces one top-level key of the running scenario ("games", "tabs").
    void setScenarioKey(const QString& key, const nlohmann::ordered_json& value);
    // A token pair for the account, as a sign-in would give
    // ({"accessToken", "refreshToken", "accessTtlSec"}).
    nlohmann::ordered_json issueTokens(const QString& accountId);
    // Every access token handed out so far answers 401 from now on.
    void expireAccessTokens();
    // The codes the fake e-mailed, in order: {"to", "purpose", "code"}.
    nlohmann::ordered_json mailLog();
    // The last code mailed to the address, or empty.
    QString lastMailedCode(const QString& to);

    // What clients sent on screen WebSockets: (connection number from 1,
    // one binary message), in arrival order.
    QList<QPair<int, QByteArray>> screenLog();
    // How many screen WebSocket openings were upgraded.
    int screenConnections();
    // How many of those are open now (the client's end closes them).
    int openScreenConnections();

    // The CA that signed the https listener's certificate.
    static QList<QSslCertificate> testCa();

private:
    nlohmann::ordered_json command(const nlohmann::ordered_json& command);
    quint16 port(const QString& name) const;

    std::unique_ptr<QProcess> m_process;
    QString m_scenarioPath;
    QString m_ports;
    bool m_started = false;
};

} // namespace zrv::fake
