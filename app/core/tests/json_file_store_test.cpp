// app/core JSON file store: coalesced atomic saves, tolerant and strict
// loads, moved-aside broken files, folder watches, and two processes sharing
// one file.
#include "app/core/file_ops.h"
#include "app/core/json_file_store.h"
#include "app/core/serial_task_queue.h"
#include "app/core/tests/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Runs JsonFileStore, its folder watch and SerialTaskQueue on real files in temporary folders.
// Saves and loads return futures; a test waits for them, then checks the bytes and file names on
// disk. The growth of temporaryNamesTaken stands for the number of writes made, which is how
// merged saves are told from separate ones. Read failures are injected through a hook that is set
// just before a load and cleared right after it, and changes from outside come from helper
// processes given the same path.
class JsonFileStoreTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Sorted by name and including hidden files, so a comparison with one expected name also
    // proves that no temporary or moved-aside file was left.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

TEST_F(JsonFileStoreTest, ThreeQuickSavesMakeOneWriteOfTheLastValueAndAllCallersFinish)
{
    const JsonFileStore store(file("prefs.json"));
    // The counter belongs to the whole process and keeps growing across tests, so only its
    // difference has a meaning.
    const quint64 namesBefore = temporaryNamesTaken();
    // The three saves are requested without returning to the event loop, so no write has yet taken
    // its text and the later values can replace the earlier ones.
    QFuture<void> first = store.saveJson(Json { { "n", 1 } });
    QFuture<void> second = store.saveJson(Json { { "n", 2 } });
    QFuture<void> third = store.saveJson(Json { { "n", 3 } });
    awaitDone(first);
    awaitDone(second);
    awaitDone(third);
    EXPECT_EQ(temporaryNamesTaken() - namesBefore, 1u);
    EXPECT_EQ(readAll(store.path()), QByteArray("{\n  \"n\": 3\n}"));
    // The queue key of a file is "file|" plus its path. It must be free again once the futures
    // have finished.
    EXPECT_FALSE(SerialTaskQueue::isBusy(QStringLiteral("file|") + store.path()));
    EXPECT_EQ(entries(), QStringList { "prefs.json" }); // no temporary file left
}

TEST_F(JsonFileStoreTest, SaveWhileAWriteRunsQueuesASecondWriteAfterIt)
{
    const JsonFileStore store(file("prefs.json"));
    const quint64 namesBefore = temporaryNamesTaken();
    QFuture<void> first = store.saveJson(Json { { "n", 1 } });
    // Let the queued write start: it takes the text it will write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return temporaryNamesTaken() != namesBefore; }, 5000));
    // The running write already holds n = 1, so this value cannot join it and needs its own. The
    // counter therefore grows by 2, and the file ends at n = 2 because the writes keep their
    // order.
    QFuture<void> second = store.saveJson(Json { { "n", 2 } });
    awaitDone(first);
    awaitDone(second);
    EXPECT_EQ(temporaryNamesTaken() - namesBefore, 2u);
    EXPECT_EQ(readAll(store.path()), QByteArray("{\n  \"n\": 2\n}"));
}

TEST_F(JsonFileStoreTest, WrittenTextKeepsKeyOrderWithTwoSpaceIndent)
{
    const JsonFileStore store(file("library.json"));
    // The keys are deliberately out of alphabetical order (zeta before alpha, b before a), so a
    // sorting writer would fail. The text also checks that 1.0 keeps its fraction, that ể is
    // written as itself and not as an escape, and that empty containers stay on one line.
    Json value = Json::parse(R"({"zeta":1,"alpha":[true,{"b":null,"a":"ể"}],"empty":{},"list":[],"real":1.0})");
    awaitDone(store.saveJson(value));
    EXPECT_EQ(QString::fromUtf8(readAll(store.path())),
        QString::fromUtf8("{\n"
                          "  \"zeta\": 1,\n"
                          "  \"alpha\": [\n"
                          "    true,\n"
                          "    {\n"
                          "      \"b\": null,\n"
                          "      \"a\": \"ể\"\n"
                          "    }\n"
                          "  ],\n"
                          "  \"empty\": {},\n"
                          "  \"list\": [],\n"
                          "  \"real\": 1.0\n"
                          "}"));
    std::optional<Json> back = awaitValue(store.loadJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->begin().key(), "zeta");
}

// Depth counts the outermost array: 3 gives [[[]]].
QByteArray nestedArrays(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

TEST_F(JsonFileStoreTest, BrokenFileIsMovedAsideAndReadsAsNone)
{
    // Too deep a document counts as broken: kept in read, it would end the
    // process whenever the value is copied or written.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        { "not JSON", "{" },
        { "one level too deep", nestedArrays(JSON_NESTING_LIMIT + 1) },
        { "100,000 nested arrays", nestedArrays(100000) },
        { "deep objects", QByteArray("{\"a\":").repeated(20000) + "1" + QByteArray(20000, '}') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the moved-aside file of the previous one out of the
        // listing.
        QTemporaryDir dir;
        const JsonFileStore store(dir.path() + QStringLiteral("/account.json"));
        const QString neighbour = dir.path() + QStringLiteral("/prefs.json");
        writeAll(store.path(), c.text);
        writeAll(neighbour, "{}");
        EXPECT_FALSE(awaitValue(store.loadJson()));
        // Sorting puts account.json.hong-... before prefs.json, so names[0] is the moved file and
        // names[1] the neighbour.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(names.size(), 2);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^account\\.json\\.hong-\\d{13}$")).match(names[0]).hasMatch()) << names[0].toStdString();
        EXPECT_EQ(readAll(dir.path() + QLatin1Char('/') + names[0]), c.text); // the broken content is kept
        EXPECT_EQ(readAll(neighbour), QByteArray("{}")); // nothing else is touched
        // With the broken file moved away the path is empty, and even a strict load reports that
        // as no value, not as a failure.
        EXPECT_FALSE(awaitValue(store.loadJson(ReadMode::strict))); // no file any more
    }
}

TEST_F(JsonFileStoreTest, DocumentsNestedUpToTheLimitRead)
{
    const JsonFileStore store(file("library.json"));
    // Exactly the limit must be accepted; the test above refuses one level more. Together they fix
    // the boundary.
    writeAll(store.path(), nestedArrays(JSON_NESTING_LIMIT));
    std::optional<Json> value = awaitValue(store.loadJson());
    ASSERT_TRUE(value);
    // The outermost array counts as 1 and each step into a first element adds 1, so [[[]]] gives
    // 3. The loop ends at the innermost array, which is empty.
    int depth = 1;
    for (const Json* at = &*value; !at->empty(); at = &(*at)[0])
        ++depth;
    EXPECT_EQ(depth, JSON_NESTING_LIMIT);
    EXPECT_EQ(entries(), QStringList { "library.json" });
    // The two parsers report the same refusal differently: parseJsonText throws,
    // parseJsonOrDiscarded returns a discarded value the caller must test for.
    EXPECT_THROW(parseJsonText(nestedArrays(JSON_NESTING_LIMIT + 1)), Json::parse_error);
    EXPECT_TRUE(parseJsonOrDiscarded(nestedArrays(100000).toStdString()).is_discarded());
}

TEST_F(JsonFileStoreTest, FailedSaveLeavesTheOldFileAndReachesTheCaller)
{
    // The parent folder does not exist and a save does not create it, so the write fails and the
    // error has to arrive through the future.
    const JsonFileStore store(file("missing-folder/prefs.json"));
    QFuture<void> saved = store.saveJson(Json { { "n", 1 } });
    ASSERT_TRUE(waitFinished(saved));
    EXPECT_TRUE(failureOf(saved));

    const JsonFileStore good(file("prefs.json"));
    awaitDone(good.saveJson(Json { { "n", 1 } }));
    // A folder with the temporary file's name makes the next write fail.
    const quint64 next = temporaryNamesTaken();
    // Predicts the name of the next temporary file: path, process id, counter, then .tmp. With id
    // 4321 and counter 7 that is prefs.json.4321.7.tmp. A folder of that name cannot be opened as
    // a file, so the counter must be read after the successful save above.
    QDir().mkpath(QStringLiteral("%1.%2.%3.tmp").arg(good.path()).arg(QCoreApplication::applicationPid()).arg(next));
    QFuture<void> failed = good.saveJson(Json { { "n", 2 } });
    ASSERT_TRUE(waitFinished(failed));
    EXPECT_TRUE(failureOf(failed));
    EXPECT_EQ(readAll(good.path()), QByteArray("{\n  \"n\": 1\n}"));
    awaitDone(good.saveJson(Json { { "n", 3 } })); // a later save tries again
    EXPECT_EQ(readAll(good.path()), QByteArray("{\n  \"n\": 3\n}"));
}

// One row of the retry table: how the reads fail, and the number of reads, result and least total
// wait that must follow.
struct RetryCase {
    const char* name;
    ReadMode mode;
    // 1000 is far above the retries of either mode, so in those rows no read succeeds.
    int failingReads;     // reads that fail before one succeeds
    bool fileSystemError; // false: an error of another kind
    // The first read plus the retries: 8 + 1 = 9 for tolerant and 27 + 1 = 28 for strict.
    int expectedReads;
    enum class Outcome { value, none, failure } outcome;
    // For 8 retries: 30 × (1 + ... + 8) = 1080. For 27: sixteen waits from 30 to 480 make 4080,
    // and eleven of 500 make 5500, together 9580.
    int minimumWaitMs;    // the sum of the waits between the reads
};

// Names the row in test listings.
void PrintTo(const RetryCase& row, std::ostream* out)
{
    *out << row.name;
}

// 8 retries wait 30 + 60 + ... + 240 ms; 27 retries wait 30 ... 480 ms and
// then 500 ms for each further retry.
const RetryCase RETRY_CASES[] = {
    { "tolerant_succeeds_on_the_ninth_read", ReadMode::tolerant, 8, true, 9, RetryCase::Outcome::value, 1080 },
    { "tolerant_gives_none_after_nine_reads", ReadMode::tolerant, 1000, true, 9, RetryCase::Outcome::none, 1080 },
    { "strict_fails_after_twenty_eight_reads", ReadMode::strict, 1000, true, 28, RetryCase::Outcome::failure, 9580 },
    { "other_errors_are_not_retried", ReadMode::tolerant, 1000, false, 1, RetryCase::Outcome::failure, 0 },
};

class LoadRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(LoadRetryTest, ReadsFollowTheRetryCount)
{
    const RetryCase& row = GetParam();
    QTemporaryDir dir;
    const JsonFileStore store(dir.path() + QStringLiteral("/prefs.json"));
    writeAll(store.path(), R"({"ok":true})");
    // Shared with the hook, so the counter stays alive as long as the hook does, and atomic so
    // that reads may run on another thread.
    auto reads = std::make_shared<std::atomic<int>>(0);
    setJsonReadFaultHook([reads, row](const QString& path) {
        // fetch_add returns the count before this read. With failingReads = 8, the reads numbered
        // 0 to 7 throw and the ninth gets through to the file.
        if (reads->fetch_add(1) < row.failingReads) {
            if (row.fileSystemError)
                throw FileSystemError(QStringLiteral("Cannot open file"), path, EACCES);
            throw std::logic_error("not a file-system error");
        }
    });
    QElapsedTimer clock;
    clock.start();
    QFuture<std::optional<Json>> loaded = store.loadJson(row.mode);
    // The limit leaves ample room above the longest planned wait of 9580 ms.
    const bool finished = waitFinished(loaded, 30000);
    const qint64 elapsed = clock.elapsed();
    // Cleared before the first assertion, because a failed ASSERT leaves the test at once and the
    // hook would then break loads in later tests.
    setJsonReadFaultHook(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(reads->load(), row.expectedReads);
    // Only a lower bound: a slow machine may take longer, but finishing sooner would mean waits
    // were skipped.
    EXPECT_GE(elapsed, row.minimumWaitMs);
    std::exception_ptr failure = failureOf(loaded);
    switch (row.outcome) {
    case RetryCase::Outcome::value:
        ASSERT_FALSE(failure);
        EXPECT_EQ(QFuture<std::optional<Json>>(loaded).result(), Json::parse(R"({"ok":true})"));
        break;
    case RetryCase::Outcome::none:
        ASSERT_FALSE(failure);
        EXPECT_FALSE(QFuture<std::optional<Json>>(loaded).result());
        break;
    case RetryCase::Outcome::failure:
        ASSERT_TRUE(failure);
        // Rethrown to learn its type: the row says which of the two handlers must be reached, and
        // an exception of another type leaves the test and fails it. The injected EACCES must
        // arrive as accessDenied.
        try {
            std::rethrow_exception(failure);
        } catch (const FileSystemError& error) {
            EXPECT_TRUE(row.fileSystemError);
            EXPECT_EQ(error.kind(), FileSystemError::Kind::accessDenied);
        } catch (const std::logic_error&) {
            EXPECT_FALSE(row.fileSystemError);
        }
        break;
    }
    EXPECT_TRUE(fileExists(store.path())); // a failed read never moves the file
}

// The row name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LoadRetryTest, ::testing::ValuesIn(RETRY_CASES),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialTaskQueueTest, TasksOfOneKeyRunInOrderEvenAfterAFailureWhileOtherKeysRunFreely)
{
    QStringList order;
    // Makes a task that notes its start, waits without blocking the loop, notes its end, then
    // throws or returns 7. The name is captured by value because the task runs later; order is
    // captured by reference, so the tasks must finish before the test returns.
    auto task = [&order](const QString& name, int ms, bool fail) {
        return [&order, name, ms, fail]() -> QFuture<int> {
            order.append(name + QStringLiteral(" start"));
            return delayTask(ms).then([&order, name, fail] {
                order.append(name + QStringLiteral(" end"));
                if (fail)
                    throw std::runtime_error("task failed");
                return 7;
            });
        };
    };
    // The first task is the slowest, so b and c would overtake it if tasks of one key could
    // overlap.
    QFuture<int> a = SerialTaskQueue::run<int>(QStringLiteral("k"), task(QStringLiteral("a"), 150, false));
    QFuture<int> b = SerialTaskQueue::run<int>(QStringLiteral("k"), task(QStringLiteral("b"), 10, true));
    QFuture<int> c = SerialTaskQueue::run<int>(QStringLiteral("k"), task(QStringLiteral("c"), 10, false));
    QFuture<int> other = SerialTaskQueue::run<int>(QStringLiteral("other"), task(QStringLiteral("x"), 10, false));
    EXPECT_TRUE(order.isEmpty()); // tasks start on a later turn of the loop
    // c is the last task of its key, so its end implies that a and b are over, even though b
    // failed.
    ASSERT_TRUE(waitFinished(c));
    // x starts and ends within the 150 ms of a because it has another key, while b waits for the
    // end of a.
    EXPECT_EQ(order, (QStringList { "a start", "x start", "x end", "a end", "b start", "b end", "c start", "c end" }));
    EXPECT_EQ(awaitValue(a), 7);
    EXPECT_TRUE(failureOf(b)); // the caller gets the task's own failure
    EXPECT_EQ(awaitValue(c), 7);
    EXPECT_EQ(awaitValue(other), 7);
    EXPECT_FALSE(SerialTaskQueue::isBusy(QStringLiteral("k")));
}

struct WatchCase {
    const char* name;
    const char* written; // the file another process writes five times in a row
    int callbacks;       // for a watch of prefs.json
};

// Names the row in test listings.
void PrintTo(const WatchCase& row, std::ostream* out)
{
    *out << row.name;
}

// The rule is whether the changed name ends with prefs.json: oldprefs.json does and gives a
// callback, prefs.json.tmp does not. That keeps the temporary files of a save from counting as
// changes.
const WatchCase WATCH_CASES[] = {
    { "burst_of_writes_gives_one_callback", "prefs.json", 1 },
    { "sibling_file_gives_none", "account.json", 0 },
    { "longer_name_ending_in_the_watched_name_counts", "oldprefs.json", 1 }, // names are compared by their ends
    { "temporary_names_alone_give_none", "prefs.json.tmp", 0 },
};

class WatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchTest, WritesOfAnotherProcess)
{
    const WatchCase& row = GetParam();
    QTemporaryDir dir;
    const JsonFileStore store(dir.path() + QStringLiteral("/prefs.json"));
    // Written before the watch starts, so it is not part of the expected count.
    writeAll(store.path(), "{}");
    int callbacks = 0;
    std::unique_ptr<JsonWatch> watch = store.watchJson([&callbacks] { ++callbacks; });
    ASSERT_TRUE(watch);
    auto writer = startHelper({ "burst", dir.path() + QLatin1Char('/') + QLatin1String(row.written), "5" });
    // The wait keeps the event loop turning, so notifications can be handled while the writer is
    // still busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(writer->readAllStandardOutput().trimmed(), QByteArray("done"));
    // Gives a delayed callback time to arrive. It matters most for the rows that expect none,
    // where there is no event to wait for.
    spin(800);
    EXPECT_EQ(callbacks, row.callbacks);
}

INSTANTIATE_TEST_SUITE_P(Rows, WatchTest, ::testing::ValuesIn(WATCH_CASES),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JsonFileStoreTest, WatchSeesOwnSavesAndInPlaceEditsAndCannotStartWithoutItsFolder)
{
    const JsonFileStore store(file("prefs.json"));
    int callbacks = 0;
    std::unique_ptr<JsonWatch> watch = store.watchJson([&callbacks] { ++callbacks; });
    ASSERT_TRUE(watch);
    awaitDone(store.saveJson(Json::object()));
    // The first callback has to arrive before the next change, since changes close together are
    // merged into one callback.
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 1; }, 3000));
    // An editor that rewrites the file in place.
    writeAll(store.path(), R"({"themeMode":"dark"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 2; }, 3000));
    // Time for a surplus callback to show itself before the final count.
    spin(400);
    EXPECT_EQ(callbacks, 2);

    // Without the folder there is nothing to watch, and watchJson returns a null pointer, which
    // callers have to check.
    EXPECT_FALSE(JsonFileStore(file("no-such-folder/prefs.json")).watchJson([] {}));
}

// Two processes replace one file in a loop while each reads it back after
// every write; one of them is killed in the middle. No read may ever meet a
// partial file, and the file left behind parses.
TEST_F(JsonFileStoreTest, TwoProcessesWritingOneFileNeverLeaveAPartialFile)
{
    const QString path = file("library.json");
    auto first = startHelper({ "writeloop", path, "2500", "a" });
    auto second = startHelper({ "writeloop", path, "1500", "b" });
    auto killed = startHelper({ "writeloop", path, "20000", "c" });
    // Lets the writers get into their loops before the kill. SIGKILL cannot be handled, so the
    // process gets no chance to finish a write or tidy up.
    spin(800);
    ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(second->waitForFinished(30000));
    // The result is not checked: this only waits for the killed process to be gone before the
    // folder is inspected.
    killed->waitForFinished(5000);
    for (QProcess* writer : { first.get(), second.get() }) {
        const QString report = QString::fromUtf8(writer->readAllStandardOutput()).trimmed();
        EXPECT_TRUE(report.startsWith(QStringLiteral("failures=0 "))) << report.toStdString();
        EXPECT_EQ(writer->exitCode(), 0);
    }
    // A moved-aside file would mean that some load took the shared file for broken. Other leftover
    // names are accepted here.
    for (const QString& name : entries())
        EXPECT_FALSE(name.contains(QStringLiteral(".hong-"))) << name.toStdString();
    // A strict load reports lasting read errors as a failure instead of as no value, so neither
    // outcome can pass as success.
    std::optional<Json> last = awaitValue(JsonFileStore(path).loadJson(ReadMode::strict));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->contains("writer"));
}

} // namespace
