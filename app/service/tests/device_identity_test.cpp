// app/service device identity: the probe's Linux sources under a test root,
// the derived header values, where the id comes from and where it goes, and
// real processes agreeing on one id.
#include "app/core/build_settings.h"
#include "app/core/data_folder.h"
#include "app/core/tests/test_support.h"
#include "app/service/device_id_file.h"
#include "app/service/device_identity.h"
#include "app/service/tests/memory_key_store.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <set>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// A temporary folder that takes the place of "/" for the probe, so that a test decides what the
// machine looks like. A source that was not put there is missing, which is how the fallbacks are
// reached. The folder goes away with the object.
class Root {
public:
    QString path() const { return m_dir.path(); }
    void put(const QString& relative, const QByteArray& bytes) const
    {
        const QString file = m_dir.path() + QLatin1Char('/') + relative;
        // Creates the parent folders first; mkpath also succeeds when they exist, so one path can
        // be put again with new content.
        QDir().mkpath(QFileInfo(file).path());
        writeAll(file, bytes);
    }
    PlatformProbe probe() const { return PlatformProbe(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

// Takes a string as its unit because one visible character can be many UTF-16 units long; count is
// the number of copies, not the resulting length. Zero gives an empty string.
QString repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

TEST(DeviceIdentityTest, ProbeReadsTheLinuxSources)
{
    Root root;
    root.put("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 9\n");
    root.put("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // On disk this reads PRETTY_HOSTNAME="Lan's \"Máy\"". The outer quotes have to go and the
    // escaped ones have to lose their backslash.
    root.put("etc/machine-info", "PRETTY_HOSTNAME=\"Lan's \\\"Máy\\\"\"\n");
    // Present in order to lose: the pretty name from machine-info is preferred to the kernel's
    // host name.
    root.put("proc/sys/kernel/hostname", "lan-pc\n");
    // Mixed case in, lower case out, so the same machine gives the same id however the file is
    // written.
    root.put("etc/machine-id", "0123456789ABCDEF0123456789abcdef\n");
    const PlatformProbe probe = root.probe();
    EXPECT_EQ(deviceModelFrom(probe), QStringLiteral("ThinkPad X1 Carbon Gen 9"));
    EXPECT_EQ(osVersionFrom(probe.osVersionText()), QStringLiteral("macOS Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(deviceNameFrom(probe), QStringLiteral("Mac · Lan's \"Máy\""));
    EXPECT_EQ(probe.hardwareUuid(), QStringLiteral("0123456789abcdef0123456789abcdef"));
}

TEST(DeviceIdentityTest, ProbeFallbacks)
{
    Root root;
    root.put("etc/hostname", "quiet-box\n");
    root.put("etc/machine-info", "PRETTY_HOSTNAME=\n");
    const PlatformProbe probe = root.probe();
    // No product name was put under the root, so the model falls back to the plain word.
    EXPECT_EQ(deviceModelFrom(probe), QStringLiteral("Mac"));
    EXPECT_EQ(deviceNameFrom(probe), QStringLiteral("Mac · quiet-box")); // an empty computer name gives the host name
    EXPECT_TRUE(probe.osVersionText().startsWith(QStringLiteral("Linux ")));
    // The leading word "Version" is dropped and "macOS" put in its place; the build number stays.
    EXPECT_EQ(osVersionFrom(QStringLiteral("Version 14.2 (Build 23C64)")), QStringLiteral("macOS 14.2 (Build 23C64)"));

    // An id needs at least 16 characters, and dashes are accepted among the hex digits. The
    // not_hex row is 17 long, so it is the "g" that rules it out, not the length.
    struct UuidCase {
        const char* name;
        const char* content;
        const char* expected; // nullptr: none
    };
    const UuidCase cases[] = {
        { "fifteen_long", "0123456789abcde", nullptr },
        { "sixteen_long", "0123456789ABCDEF", "0123456789abcdef" },
        { "dashed_upper", "B7C1A0E4-9F3D-4E2B-8C11-0A1B2C3D4E5F", "b7c1a0e4-9f3d-4e2b-8c11-0a1b2c3d4e5f" },
        { "not_hex", "0123456789abcdefg", nullptr },
        { "blank", "  \n", nullptr },
    };
    for (const UuidCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the file of the row before; a new probe is then made to read it.
        root.put("etc/machine-id", c.content);
        const auto uuid = root.probe().hardwareUuid();
        EXPECT_EQ(uuid, c.expected ? std::optional<QString>(QString::fromLatin1(c.expected)) : std::nullopt);
    }
}

TEST(DeviceIdentityTest, NamesAreCutWithoutBreakingCharacters)
{
    Root root;
    root.put("etc/machine-info", "PRETTY_HOSTNAME=" + repeated(QStringLiteral("a"), 150).toUtf8() + "\n");
    // The limit of 100 counts UTF-16 units and includes the prefix: 6 units of "Mac · " leave room
    // for 94 of the 150 letters.
    EXPECT_EQ(deviceNameFrom(root.probe()).size(), 100);
    // 6 units of "Mac · ", 93 letters, then an emoji whose two halves would
    // straddle the 100th unit: the name stops before it.
    root.put("etc/machine-info", "PRETTY_HOSTNAME=" + repeated(QStringLiteral("a"), 93).toUtf8() + "😀😀\n");
    const QString name = deviceNameFrom(root.probe());
    // 6 + 93 gives 99 units. The emoji needs two more, which would make 101, so it is left out
    // whole.
    EXPECT_EQ(name.size(), 99);
    EXPECT_FALSE(name.back().isHighSurrogate());

    // A family emoji is one user-perceived character of seven code points:
    // the header keeps 100 of them whole.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    const auto header = deviceNameForHeader(repeated(family, 120));
    ASSERT_TRUE(header);
    // The header limit counts visible characters, unlike the one above. Each family is 11 UTF-16
    // units, so the 100 that are kept come to 1100 units. Encoded text is plain ASCII, so toLatin1
    // loses nothing.
    EXPECT_EQ(QUrl::fromPercentEncoding(header->toLatin1()), repeated(family, 100));
    // Outer spaces are trimmed and inner ones encoded, while ~ _ . and - stay as they are.
    EXPECT_EQ(deviceNameForHeader(QStringLiteral("  Mac · Lan ~_.-  ")), QStringLiteral("Mac%20%C2%B7%20Lan%20~_.-"));
    // A name of nothing but white space gives no value at all, not an empty one.
    EXPECT_EQ(deviceNameForHeader(QStringLiteral(" \t ")), std::nullopt);
}

TEST(DeviceIdentityTest, PseudoHardwareAddress)
{
    // The service stores this value (the device lock): it must never change
    // for an id.
    EXPECT_EQ(deviceMacFromId(QStringLiteral("b7c1a0e4-0000-4000-8000-000000000001")), QStringLiteral("82:FB:26:C5:F2:D7"));
    const QRegularExpression shape(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    // The pinned value above covers a single id. Random ones test the two fixed bits of the first
    // byte, which a single address could have right by chance. For 82 the low bits are 10, as
    // required.
    for (int i = 0; i < 64; ++i) {
        const QString mac = deviceMacFromId(randomUuidV4());
        ASSERT_TRUE(shape.match(mac).hasMatch()) << mac.toStdString();
        EXPECT_EQ(mac.left(2).toInt(nullptr, 16) & 0x03, 0x02) << mac.toStdString(); // unicast, locally administered
    }
    // The fixed 4 is the UUID version, and the digit from 8 to b carries the variant bits.
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid.match(randomUuidV4()).hasMatch());
    EXPECT_NE(randomUuidV4(), randomUuidV4());
}

// Holds a home folder, a machine root and a key store that all outlast a single load, so a test
// can load twice and see what the second start finds.
class DeviceIdTest : public ::testing::Test {
protected:
    QString home() const { return m_home.path(); }
    // Worked out anew at each call, because the place depends on which folders and markers exist
    // at that moment. The dereference relies on the home path not being empty.
    QString idFile() const { return *deviceIdFile(home()); }
    // Makes a new source each time, so nothing held in memory passes from one load to the next;
    // what they share is the file and the key store.
    QString load(const std::optional<QString>& homeFolder)
    {
        DeviceIdentitySource source(m_root.probe(), m_keys, homeFolder);
        return awaitValue(source.loadDeviceId());
    }
    void putIdFile(const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(idFile()).path());
        writeAll(idFile(), content);
    }

    QTemporaryDir m_home;
    Root m_root;
    MemoryKeyStore m_keys;
};

// The file wins even when the store holds another id, and the store is left as it is. The content
// is trimmed but need not look like a UUID.
TEST_F(DeviceIdTest, FileHoldingAnIdIsUsedWithoutTheKeyStore)
{
    putIdFile("  file-id\n");
    m_keys.entries[DEVICE_ID_KEY] = QStringLiteral("store-id");
    EXPECT_EQ(load(home()), QStringLiteral("file-id"));
    EXPECT_EQ(m_keys.reads, 0);
    EXPECT_EQ(m_keys.writes, 0);
}

TEST_F(DeviceIdTest, IdIsWrittenToTheFileThenTheKeyStore)
{
    m_root.put("etc/machine-id", "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(load(home()), QStringLiteral("0123456789abcdef0123456789abcdef"));
    // The bytes are the bare id, without a newline, even though a file that has one is accepted on
    // reading.
    EXPECT_EQ(readAll(idFile()), QByteArray("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(m_keys.entries.value(DEVICE_ID_KEY), QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(idFile(), dataFolderFor(home()) + QStringLiteral("/device-id"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(idFile()).path()).entryList(QDir::Files), QStringList({ "device-id" }));
}

// Both a stored id and a machine-id are on offer. The stored one must win, or a device that has
// lost its file could change its identity.
TEST_F(DeviceIdTest, KeyStoreRestoresALostFile)
{
    m_keys.entries[DEVICE_ID_KEY] = QStringLiteral("store-id");
    m_root.put("etc/machine-id", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(load(home()), QStringLiteral("store-id"));
    EXPECT_EQ(readAll(idFile()), QByteArray("store-id"));
}

TEST_F(DeviceIdTest, BlankFileIsReplaced)
{
    // An empty file is what a write that never finished leaves; keeping it
    // would make every start fall back to the key store alone.
    putIdFile(" \n");
    m_keys.entries[DEVICE_ID_KEY] = QStringLiteral("store-id");
    EXPECT_EQ(load(home()), QStringLiteral("store-id"));
    EXPECT_EQ(readAll(idFile()), QByteArray("store-id"));
}

TEST_F(DeviceIdTest, WithoutHomeOnlyTheKeyStoreKeepsTheId)
{
    // The root is empty as well, so there is no machine-id and the id can't be guessed here; the
    // test compares the store with what load returned.
    const QString id = load(std::nullopt);
    EXPECT_EQ(m_keys.entries.value(DEVICE_ID_KEY), id);
    EXPECT_FALSE(deviceIdFile(QString()));
    EXPECT_EQ(load(std::nullopt), id); // the next process finds it there
}

TEST_F(DeviceIdTest, FailingKeyStoreIsLoggedAndPassedOver)
{
    m_keys.failing = true;
    m_root.put("etc/machine-id", "00112233445566778899aabbccddeeff");
    // Has to exist before the load, or the line would be logged with nobody capturing it.
    LogCapture log;
    EXPECT_EQ(load(home()), QStringLiteral("00112233445566778899aabbccddeeff"));
    EXPECT_TRUE(log.contains(QStringLiteral("Kho bảo mật lỗi: ") + m_keys.failure));
    // The failing store must not keep the file from being written, since the file is then the one
    // place that remembers the id.
    EXPECT_EQ(readAll(idFile()), QByteArray("00112233445566778899aabbccddeeff"));
}

TEST_F(DeviceIdTest, FileLiesInThePreMigrationFolderUntilTheMarker)
{
    const QString old = home() + QLatin1Char('/') + QString::fromUtf8(OLD_DATA_PARENT.data()) + QStringLiteral("/Vantorelle");
    QDir().mkpath(old);
    EXPECT_EQ(*deviceIdFile(home()), old + QStringLiteral("/device-id"));
    QDir().mkpath(dataFolderFor(home()));
    writeAll(dataFolderFor(home()) + QStringLiteral("/.da-chuyen"), "");
    // The old folder is still there at this point, so its presence alone does not decide the
    // place.
    EXPECT_EQ(*deviceIdFile(home()), dataFolderFor(home()) + QStringLiteral("/device-id"));
}

TEST_F(DeviceIdTest, IdentityIsComputedOncePerSource)
{
    m_root.put("etc/machine-info", "PRETTY_HOSTNAME=Lan\n");
    DeviceIdentitySource source(m_root.probe(), m_keys, home());
    // Both loads are asked for before either is awaited, so the second may come while the first is
    // still running. The single key store read at the end shows that they share one computation.
    const QFuture<DeviceIdentity> first = source.load();
    const QFuture<DeviceIdentity> second = source.load();
    const DeviceIdentity identity = awaitValue(first);
    EXPECT_EQ(awaitValue(second), identity);
    EXPECT_EQ(identity.name, QStringLiteral("Mac · Lan"));
    EXPECT_EQ(identity.model, QStringLiteral("Mac"));
    EXPECT_TRUE(identity.osVersion.startsWith(QStringLiteral("macOS ")));
    EXPECT_EQ(m_keys.reads, 1);
}

// Processes that start together on a fresh machine (no file, an empty key
// store, no machine-id, so each draws a random id) must end with one id.
TEST(DeviceIdProcessesTest, ProcessesStartingTogetherAgreeOnOneId)
{
    // Whether the processes collide is a matter of timing, so one round could pass by luck;
    // repeating it gives a faulty order more chances to show.
    constexpr int ROUNDS = 12;
    constexpr int PROCESSES = 4;
    Root root;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        // A new home for each round, so that no id file is carried over; the root stays empty and
        // can be shared.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        std::vector<std::unique_ptr<HelperProcess>> helpers;
        for (int i = 0; i < PROCESSES; ++i)
            helpers.push_back(std::make_unique<HelperProcess>(QStringList { "device-id", root.path() }, environment));
        spin(50); // all of them started and waiting
        // Released from one loop after they have started, so that differences in start-up time do
        // not spread them out and hide the race.
        for (auto& helper : helpers)
            helper->process().write("go\n");
        std::set<QString> ids;
        for (auto& helper : helpers) {
            const auto line = helper->waitForLine(QStringLiteral("id "));
            ASSERT_TRUE(line);
            // Skips the three characters of "id ". The set keeps equal ids once, so agreement
            // among the four leaves a size of 1.
            ids.insert(line->mid(3));
        }
        EXPECT_EQ(ids.size(), 1u);
        // Agreeing among themselves is not enough: the next start reads the file, so it has to
        // hold the id the processes reported.
        EXPECT_EQ(QString::fromUtf8(readAll(*deviceIdFile(home.path()))), *ids.begin());
    }
}

} // namespace
