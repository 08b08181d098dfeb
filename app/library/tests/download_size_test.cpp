// app/library download size: the picker's size texts at each boundary.
#include "app/library/download_size.h"

#include <gtest/gtest.h>

using namespace zrv::app;

namespace {

struct SizeCase {
    const char* name;
    qint64 bytes;
    const char* text;
};

constexpr SizeCase SIZE_CASES[] = {
    { "one_byte", 1, "1 KB" },                   // rounded up, never "0 KB"
    { "one_kib_and_a_byte", 1025, "2 KB" },
    { "just_below_one_mib", 1048575, "1024 KB" },
    { "one_and_a_half_mib", 1572864, "1,5 MB" }, // a comma as the decimal separator
    { "just_below_ten_mib", 10485759, "10,0 MB" },
    { "ten_mib", 10485760, "10 MB" },
    { "fifteen_mib", 15728640, "15 MB" },
};

TEST(DownloadSize, Table)
{
    for (const SizeCase& c : SIZE_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDownloadSize(c.bytes).toStdString(), c.text);
    }
}

} // namespace
