// launcher tests: real `vantorelle` processes with a data folder of their
// own, and a recorder of what the launcher sends to the UI.
#pragma once

#include "app/core/tests/test_support.h"
#include "launcher/window_channel.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace zrv::launcher::testing {

using app::testing::HelperProcess;

inline QString vantorellePath()
{
    return QStringLiteral(ZRV_VANTORELLE);
}

// What the launcher sent to the UI, in order.
struct SentToUi {
    QList<QPair<QString, QVariant>> messages;

    void attachTo(LauncherWindowChannel& channel)
    {
        channel.setCallHandler([this](const QString& method, const QVariant& argument) { messages.append({ method, argument }); });
    }
    int count(const QString& method) const
    {
        int n = 0;
        for (const auto& message : messages)
            n += message.first == method;
        return n;
    }
};

// Game-window launchers started like the coordinator starts them, in
// timing mode on one temporary data folder.
class Launchers {
public:
    Launchers() = default;

    std::unique_ptr<HelperProcess> startGameWindow(const QString& gameId, const QString& size = QStringLiteral("400x300"))
    {
        return std::make_unique<HelperProcess>(vantorellePath(),
            QStringList { QStringLiteral("--window"), gameId, QStringLiteral("--title"), gameId, QStringLiteral("--size"), size },
            environment());
    }

    // A variable every process started from here on gets too.
    void addEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }

    // The main process, started as the desktop starts it (plus arguments).
    std::unique_ptr<HelperProcess> startMain(const QStringList& arguments = {})
    {
        return std::make_unique<HelperProcess>(vantorellePath(), arguments, environment());
    }

    QString dataFolder() const { return m_data.path(); }
    // The timing marks ("<ms> ui <mark>") every process writes in timing mode.
    QString timingLog() const { return m_temp.path() + QStringLiteral("/zrv-timing.log"); }
    QString registration(qint64 pid) const { return m_data.path() + QStringLiteral("/procs/%1.json").arg(pid); }

    // Waits until the process has registered (its core is built and its
    // window shown).
    bool awaitRegistration(qint64 pid, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([&] { return QFile::exists(registration(pid)); }, timeoutMs);
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZRV_TIMING"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZRV_DATA_DIR"), m_data.path());
        env.insert(QStringLiteral("TEMP"), m_temp.path());
        // Under LeakSanitizer the app would end with a failure code for the
        // system libraries' buffers the test processes suppress as well.
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" ZRV_SOURCE_DIR "/tests/lsan-suppressions.txt"));
        env.insert(m_extra);
        return env;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_temp;
    QProcessEnvironment m_extra;
};

} // namespace zrv::launcher::testing
