// app/core tests: a continuation bound to an owner runs as Qt's own would
// while the owner lives, and once the owner is gone before the answer comes
// it is dropped and the rest of the chain fails, without Qt's debug builds
// asserting on a dead context.
#include "app/core/task.h"
#include "app/core/tests/test_support.h"

#include <QPromise>

#include <memory>
#include <stdexcept>

namespace zrv::app::testing {
namespace {

// A future finished later, by the test.
struct Pending {
    QPromise<int> promise;
    QFuture<int> future;
    Pending()
    {
        promise.start();
        future = promise.future();
    }
    void answer(int value)
    {
        promise.addResult(value);
        promise.finish();
    }
    void fail()
    {
        promise.setException(std::make_exception_ptr(std::runtime_error("no answer")));
        promise.finish();
    }
};

TEST(BoundContinuation, RunsWhileItsOwnerLivesAsTheUnboundOneWould)
{
    auto owner = std::make_unique<QObject>();
    Pending value;
    Pending failing;
    int calls = 0;
    // A value continuation, a mutable one and one that sees the whole
    // future (and so a failure too).
    QFuture<int> doubled = value.future.then(continuationContext(), boundTo(owner.get(), [](int v) { return 2 * v; }));
    const QFuture<int> counted = doubled.then(continuationContext(), boundTo(owner.get(), [calls](int v) mutable {
        return v + ++calls;
    }));
    const QFuture<bool> sawFailure = failing.future.then(continuationContext(),
        boundTo(owner.get(), [](QFuture<int> done) { return taskFailure(done) != nullptr; }));
    value.answer(20);
    failing.fail();
    EXPECT_EQ(awaitValue(counted), 41);
    EXPECT_TRUE(awaitValue(sawFailure));
}

TEST(BoundContinuation, AnOwnerGoneBeforeTheAnswerDropsTheRestOfTheChain)
{
    const struct {
        const char* name;
        bool fails; // the answer is a failure, seen by a whole-future continuation
    } CASES[] = { { "value", false }, { "failure", true } };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<QObject>();
        Pending pending;
        int ran = 0;
        QFuture<int> bound = pending.future.then(continuationContext(), boundTo(owner.get(), [&ran](QFuture<int> done) {
            ++ran;
            return done.result();
        }));
        const QFuture<int> after = bound.then(continuationContext(), boundTo(owner.get(), [&ran](int v) {
            ++ran;
            return v;
        }));
        owner.reset();
        if (c.fails)
            pending.fail();
        else
            pending.answer(1);
        ASSERT_TRUE(waitFinished(after));
        EXPECT_EQ(ran, 0);
        const std::exception_ptr failure = failureOf(after);
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const TaskDropped&) {
        } catch (...) {
            ADD_FAILURE() << "the chain failed with another error";
        }
    }
}

} // namespace
} // namespace zrv::app::testing
