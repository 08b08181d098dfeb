// app/core tests: a deferred call runs once per burst of requests, again for
// a request made while it runs, and never after its owner is gone.
#include "app/core/deferred_call.h"
#include "app/core/tests/test_support.h"

#include <memory>

namespace zrv::app::testing {
namespace {

TEST(DeferredCall, ABurstOfRequestsRunsOnceOnALaterTurn)
{
    int runs = 0;
    DeferredCall call([&] { ++runs; });
    for (int i = 0; i < 5; ++i)
        call.request();
    EXPECT_EQ(runs, 0); // never within the request
    EXPECT_TRUE(call.isPending());
    spin(20);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.isPending());
}

TEST(DeferredCall, ARequestWhileRunningRunsOnceMore)
{
    // A rebuild that changes a store it listens to must see that change too.
    int runs = 0;
    std::unique_ptr<DeferredCall> call;
    call = std::make_unique<DeferredCall>([&] {
        if (++runs == 1)
            call->request();
    });
    call->request();
    spin(20);
    EXPECT_EQ(runs, 2);
}

TEST(DeferredCall, AWaitingRequestDiesWithItsOwner)
{
    int runs = 0;
    auto owner = std::make_unique<QObject>();
    auto* call = new DeferredCall([&] { ++runs; }, owner.get());
    call->request();
    owner.reset();
    spin(20);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace zrv::app::testing
