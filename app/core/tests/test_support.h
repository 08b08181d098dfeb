// app/core tests: the Qt event loop, waiting on tasks, the helper process and
// captured log lines.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace zrv::app::testing {

// Spins the Qt event loop until the future is finished (or the time is up).
template<typename T>
bool waitFinished(const QFuture<T>& future, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// The future's value; the test fails when it did not finish or failed.
template<typename T>
T awaitValue(const QFuture<T>& future, int timeoutMs = 30000)
{
    QFuture<T> copy = future;
    if (!waitFinished(future, timeoutMs) || (copy.waitForFinished(), copy.resultCount() == 0)) {
        ADD_FAILURE() << "task did not finish with a value";
        return T {};
    }
    return copy.result();
}

inline void awaitDone(const QFuture<void>& future, int timeoutMs = 30000)
{
    ASSERT_TRUE(waitFinished(future, timeoutMs)) << "task did not finish";
    QFuture<void> copy = future;
    copy.waitForFinished();
}

// The failure a finished future holds, or null.
template<typename T>
std::exception_ptr failureOf(const QFuture<T>& future)
{
    try {
        QFuture<T> copy = future;
        copy.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Spins the event loop for ms milliseconds.
void spin(int ms);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);
// Every file under the folder (hidden ones too) whose bytes hold the text:
// where a secret must never be written.
QStringList filesHolding(const QString& folder, const QByteArray& text);

// The test helper program (app/core/tests/core_helper.cpp).
QString helperPath();
// Starts a program; channels as QProcess takes them.
std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment, QProcess::ProcessChannelMode channels);
// Starts the helper with arguments; its standard error goes to ours.
std::unique_ptr<QProcess> startHelper(const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// Runs the helper to its end and answers its standard output.
QString runHelper(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 30000);

// A running helper whose standard output is read line by line while the
// event loop spins. Killed when destroyed.
class HelperProcess {
public:
    explicit HelperProcess(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Another program, its standard error merged into the lines.
    HelperProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~HelperProcess();

    // Waits until a line starting with prefix has arrived; answers the first
    // such line of the whole output.
    std::optional<QString> waitForLine(const QString& prefix, int timeoutMs = 10000);
    // Waits until count lines start with prefix.
    bool waitForLines(const QString& prefix, int count, int timeoutMs = 10000);
    QStringList lines();
    QStringList linesStartingWith(const QString& prefix);
    qint64 pid() const;
    void kill();
    bool waitForExit(int timeoutMs = 10000);
    QProcess& process() { return *m_process; }

private:
    void pull();
    std::unique_ptr<QProcess> m_process;
    QByteArray m_partial;
    QStringList m_lines;
};

// Collects the lines logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& part) const;
};

} // namespace zrv::app::testing
