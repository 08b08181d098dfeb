// app/core test helper: a second process of the app for the tests, driven by
// its arguments; it reports on standard output, one line per fact.
#include "app/core/data_folder.h"
#include "app/core/json_file_store.h"
#include "app/core/timing_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <map>

using namespace zrv::app;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

template<typename T>
bool await(const QFuture<T>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 60000);
}

// Saves and reads back one file until the time is up, counting reads that
// did not give this writer's or the other writer's whole value.
int writeLoop(const QStringList& args)
{
    const JsonFileStore store(args.value(0));
    const int durationMs = args.value(1).toInt();
    const std::string tag = args.value(2).toStdString();
    const std::string pad(4000, tag.empty() ? 'x' : tag[0]);
    int failures = 0;
    int writes = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < durationMs) {
        Json value = { { "writer", tag }, { "n", writes }, { "pad", pad } };
        QFuture<void> saved = store.saveJson(value);
        if (!await(saved))
            return 2;
        ++writes;
        QFuture<std::optional<Json>> loaded = store.loadJson(ReadMode::strict);
        if (!await(loaded))
            return 2;
        try {
            std::optional<Json> read = QFuture<std::optional<Json>>(loaded).result();
            if (!read || !read->is_object() || !read->contains("writer") || (*read)["pad"].get<std::string>().size() != 4000)
                ++failures;
        } catch (const std::exception& error) {
            say(QStringLiteral("error ") + QString::fromUtf8(error.what()));
            ++failures;
        }
    }
    say(QStringLiteral("failures=%1 writes=%2").arg(failures).arg(writes));
    return 0;
}

// count separate saves of the file, each awaited before the next.
int burst(const QStringList& args)
{
    const JsonFileStore store(args.value(0));
    const int count = args.value(1).toInt();
    for (int i = 0; i < count; ++i) {
        if (!await(store.saveJson(Json { { "n", i } })))
            return 2;
    }
    say(QStringLiteral("done"));
    return 0;
}

int resolve(const QStringList&)
{
    say(resolveDataFolder());
    return 0;
}

// An object whose updates take a known time, standing for a slow window.
class SlowWindow : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            QThread::msleep(70);
            return true;
        }
        return QObject::event(event);
    }
};

int timing(const QStringList&)
{
    timingMark(QStringLiteral("main"));
    SlowWindow window;
    FrameTimingLogger::start(&window);
    QTimer::singleShot(100, [] { QThread::msleep(150); });
    QTimer::singleShot(400, [&window] { QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest)); });
    QTest::qWait(700);
    timingMark(QStringLiteral("runApp"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    args = args.mid(1);
    const std::map<QString, std::function<int(const QStringList&)>> commands = {
        { QStringLiteral("writeloop"), writeLoop },
        { QStringLiteral("burst"), burst },
        { QStringLiteral("resolve"), resolve },
        { QStringLiteral("timing"), timing },
    };
    auto it = commands.find(command);
    if (it == commands.end()) {
        std::fprintf(stderr, "core_helper: unknown command\n");
        return 64;
    }
    return it->second(args);
}
