// The function table: fixed kinds per id, and the definition that the content
// hash covers agreeing with the code that encodes it.
#include "api/emulator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zrv::api {
namespace {

TEST(FunctionTable, EveryIdHasItsFixedKind)
{
    const std::set<int32_t> sync = { 1, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 19, 20, 21, 22, 23, 24, 26, 28 };
    const std::set<int32_t> async = { 11, 13, 16, 17, 18, 30 };
    const std::set<int32_t> stream = { 2, 3, 29 };
    auto table = function_table();
    ASSERT_EQ(table.size(), 30u);
    for (size_t i = 0; i < table.size(); ++i) {
        const FunctionEntry& e = table[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.id, int32_t(i + 1));
        if (e.id == 25 || e.id == 27) {
            EXPECT_EQ(e.name, nullptr);
            continue;
        }
        ASSERT_NE(e.name, nullptr);
        FunctionKind expected = sync.contains(e.id) ? FunctionKind::Sync
            : async.contains(e.id)                  ? FunctionKind::Async
                                                    : FunctionKind::Stream;
        EXPECT_TRUE(sync.contains(e.id) || async.contains(e.id) || stream.contains(e.id));
        EXPECT_EQ(e.kind, expected);
        // A stream's only place for its items is a sink argument.
        EXPECT_EQ(std::string(e.signature).find("sink<") != std::string::npos, e.kind == FunctionKind::Stream);
    }
}

TEST(FunctionTable, BuiltFunctionsMatchTheirDeclaredWireShape)
{
    // The declared shape is what the content hash covers; a body whose C++
    // signature encodes differently would break hosts built against the hash.
    for (const FunctionEntry& e : function_table()) {
        if (!e.invoker.prepare)
            continue;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.invoker.signature(), e.signature);
    }
}

TEST(FunctionTable, DeclaredRecordLayoutsMatchTheRecordsEncoding)
{
    std::string derived = Wire<HandleResult>::layout() + ";" + Wire<FrameMeta>::layout() + ";"
        + Wire<FrameData>::layout() + ";" + Wire<SessionStats>::layout() + ";" + Wire<JarInfo>::layout() + ";"
        + Wire<UiUpdate>::layout() + ";" + Wire<AudioEvent>::layout() + ";PointerKind{down,move,up}";
    // The hash over these is checked when the engine builds (a static
    // assertion against ZRV_API_CONTENT_HASH) and by the host tests, which
    // load the library and compare its exported number.
    EXPECT_EQ(derived, record_layouts());
}

} // namespace
} // namespace zrv::api
