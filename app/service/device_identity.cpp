// app/service device identity.
#include "app/service/device_identity.h"

#include "app/core/log.h"
#include "app/service/device_id_file.h"
#include "app/service/key_store.h"
#include "app/service/service_settings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <array>

namespace zrv::app {

namespace {

// Gathers the machine's name, model, system version and device id into one record, and derives the
// texts made from them. load() starts the work once; the id is then sought in the file, the key
// store, the hardware UUID and a random UUID, in that order, and an id not read from the file goes
// through keepDeviceId, where the file has the last word over the candidate. The continuations use
// the source and its key store, so both must outlive the load.
constexpr qsizetype NAME_UNITS = 100;
constexpr int HEADER_GRAPHEMES = 100;

// The first limit UTF-16 units, without splitting a surrogate pair: a lone
// half would reach the header and the engine as a replacement character.
QString cutToUnits(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    // When unit 100 is the first half of a pair, the cut falls after 99 units.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString hexBytes(const QByteArray& bytes, bool upper, const QString& separator)
{
    QStringList parts;
    for (const char byte : bytes) {
        QString digits = QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
        parts.append(upper ? digits.toUpper() : digits);
    }
    return parts.join(separator);
}

} // namespace

QString deviceNameFrom(const PlatformProbe& probe)
{
    const QString computer = probe.computerName();
    // The prefix takes 6 of the 100 units, which leaves 94 for the computer or host name.
    return cutToUnits(QStringLiteral("Mac · ") + (computer.isEmpty() ? probe.hostName() : computer), NAME_UNITS);
}

QString deviceModelFrom(const PlatformProbe& probe)
{
    const QString model = probe.hardwareModel();
    return model.isEmpty() ? QStringLiteral("Mac") : model;
}

QString osVersionFrom(const QString& versionText)
{
    return QStringLiteral("macOS ") + QString(versionText).remove(QStringLiteral("Version "));
}

QString deviceMacFromId(const QString& deviceId)
{
    const QByteArray digest = QCryptographicHash::hash(
        (QString::fromUtf8(DEVICE_MAC_PREFIX.data(), DEVICE_MAC_PREFIX.size()) + deviceId).toUtf8(),
        QCryptographicHash::Sha256);
    QByteArray address = digest.left(6);
    // Clears the two lowest bits, then sets the second: 0xAB becomes 0xA8 and then 0xAA. The same
    // id gives the same address each time.
    address[0] = char((uchar(address[0]) & 0xFC) | 0x02);
    return hexBytes(address, true, QStringLiteral(":"));
}

std::optional<QString> deviceNameForHeader(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // A name with fewer than 100 clusters never moves this, so it is kept whole.
    qsizetype end = trimmed.size();
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == HEADER_GRAPHEMES) {
            end = graphemes.position();
            break;
        }
    }
    // The cut comes before the encoding, so the limit counts characters as read and the header
    // value can be much longer: "é" alone becomes "%C3%A9".
    return QString::fromLatin1(QUrl::toPercentEncoding(trimmed.left(end)));
}

QString randomUuidV4()
{
    std::array<quint32, 4> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), 16);
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant: 0xB7
    // becomes 0x47 and 0xFF becomes 0xBF. The third group therefore starts with 4 and the fourth
    // with 8, 9, a or b.
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    const QString hex = hexBytes(bytes, false, QString());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
        + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

DeviceIdentitySource::DeviceIdentitySource(PlatformProbe probe, KeyStore& keyStore, std::optional<QString> home)
    : m_probe(std::move(probe))
    , m_keyStore(keyStore)
    , m_home(home && !home->isEmpty() ? home : std::nullopt)
{
}

QFuture<DeviceIdentity> DeviceIdentitySource::load()
{
    // Set before the work starts and not reset, so a later call only subscribes, even after a
    // failure.
    if (!m_started) {
        m_started = true;
        const SharedTask<DeviceIdentity> shared = m_identity;
        readDeviceIdentity().then([shared](QFuture<DeviceIdentity> done) { shared.settle(done); });
    }
    return m_identity.subscribe();
}

QFuture<DeviceIdentity> DeviceIdentitySource::readDeviceIdentity()
{
    DeviceIdentity identity;
    identity.model = deviceModelFrom(m_probe);
    identity.osVersion = osVersionFrom(m_probe.osVersionText());
    identity.name = deviceNameFrom(m_probe);
    return loadDeviceId().then([identity](const QString& id) mutable {
        identity.deviceId = id;
        return identity;
    });
}

QFuture<QString> DeviceIdentitySource::loadDeviceId()
{
    const auto file = m_home ? deviceIdFile(*m_home) : std::nullopt;
    // An id in the file ends the search: the key store is neither read nor written. This read runs
    // on the calling thread.
    if (file) {
        if (auto held = readDeviceIdFile(*file))
            return readyTask(*held);
    }
    const std::optional<QString> hardware = m_probe.hardwareUuid();
    // The continuation takes the future itself rather than its value, so a failed read arrives
    // here, is logged and counts as no stored id. An empty stored text counts the same.
    return m_keyStore.read(DEVICE_ID_KEY)
        .then([](QFuture<std::optional<QString>> done) -> std::optional<QString> {
            try {
                const auto stored = done.result();
                if (stored && !stored->isEmpty())
                    return stored;
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Kho bảo mật"), QString::fromUtf8(error.what()));
            }
            return std::nullopt;
        })
        .then([this, hardware](const std::optional<QString>& stored) {
            return keepDeviceId(stored ? *stored : hardware ? *hardware : randomUuidV4());
        })
        .unwrap();
}

QFuture<QString> DeviceIdentitySource::keepDeviceId(QString candidate)
{
    const auto file = m_home ? deviceIdFile(*m_home) : std::nullopt;
    // Placing the file can wait for a lock, so it runs on a worker. Without a home there is no
    // file, and the candidate goes straight to the key store.
    QFuture<std::optional<QString>> placed = file
        ? runOnWorker<std::optional<QString>>([path = *file, candidate] { return placeDeviceIdFile(path, candidate); })
        : readyTask(std::optional<QString>());
    KeyStore* keyStore = &m_keyStore;
    return placed
        .then([keyStore, candidate](const std::optional<QString>& held) -> QFuture<QString> {
            // Another process created the file first: its id is the machine's,
            // and it writes the key store itself.
            if (held && *held != candidate)
                return readyTask(*held);
            return keyStore->write(DEVICE_ID_KEY, candidate).then([candidate](QFuture<void> written) {
                try {
                    // Rethrows a failed write, which is then dropped so that the id is still
                    // answered.
                    written.waitForFinished();
                } catch (...) {
                    // The file keeps the id; the key store only restores a lost file.
                }
                return candidate;
            });
        })
        .unwrap();
}

QFuture<DeviceIdentity> loadDeviceIdentity()
{
    // Built on the first call and kept until the process ends, so the continuations that point
    // into it stay valid.
    static DeviceIdentitySource source(PlatformProbe(), platformKeyStore(), qEnvironmentVariable("HOME"));
    return source.load();
}

} // namespace zrv::app
