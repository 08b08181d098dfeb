// app/library tests: file error texts, names without ".jar", size labels and
// times ago against a fixed clock.
#include "app/library/import_texts.h"

#include "app/core/file_ops.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cerrno>

using namespace zrv::app;
using namespace std::chrono;

namespace {

TEST(GameFileErrorText, NamesAFullDiskAndNothingElse)
{
    // Only the error code decides. The runtime_error's text "28" is the number of ENOSPC on Linux,
    // yet it must get the general message.
    EXPECT_EQ(gameFileErrorText(FileSystemError("write", "/x/g.jar", ENOSPC)), "Máy Đã Hết Dung Lượng");
    EXPECT_EQ(gameFileErrorText(FileSystemError("write", "/x/g.jar", EACCES)), "Không Đọc Hoặc Ghi Được File Game");
    EXPECT_EQ(gameFileErrorText(std::runtime_error("28")), "Không Đọc Hoặc Ghi Được File Game");
}

TEST(StripJarExtension, DropsOneFinalJarInAnyCase)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Game.JAR", "Game" }, { "a.jar.jar", "a.jar" }, { ".jar", "" }, { "game.zip", "game.zip" }, { "jar", "jar" },
    };
    for (const auto& [name, stripped] : cases)
        EXPECT_EQ(stripJarExtension(name), stripped) << name;
}

TEST(FormatGameSize, ShowsKilobytesThenMegabytes)
{
    // Halves round up: 2560 / 1024 is 2.5 and gives "3 KB", where rounding to even would give 2.
    // The unit is chosen from the bytes before rounding, so 1048575 stays at "1024 KB".
    const std::pair<qint64, const char*> cases[] = {
        { 0, "—" }, { -5, "—" }, { 1536, "2 KB" }, { 2560, "3 KB" }, { 2048, "2 KB" }, { 1048575, "1024 KB" }, { 1048576, "1.0 MB" }, { 1572864, "1.5 MB" },
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(formatGameSize(size), QString::fromUtf8(text)) << size;
}

TEST(TimeAgoText, CountsFromTheGivenNow)
{
    const DateTime now = DateTime::fromUtc(UtcInstant(seconds(1'800'000'000)));
    // A negative span gives a time after now, as when the clock was set back; it reads as just
    // now.
    const auto ago = [&](Microseconds d) { return timeAgoText(DateTime::fromUtc(now.instant - d), now); };
    EXPECT_EQ(timeAgoText(std::nullopt, now), "Chưa Chơi");
    EXPECT_EQ(ago(seconds(59)), "Vừa Xong");
    EXPECT_EQ(ago(-hours(3)), "Vừa Xong");
    EXPECT_EQ(ago(minutes(1)), "1 Phút Trước");
    EXPECT_EQ(ago(minutes(59) + seconds(59)), "59 Phút Trước");
    // Units are cut off, not rounded: 90 minutes is one hour, and 29 days and 23 hours is still 29
    // days.
    EXPECT_EQ(ago(minutes(90)), "1 Giờ Trước");
    EXPECT_EQ(ago(hours(23)), "23 Giờ Trước");
    EXPECT_EQ(ago(hours(36)), "Hôm Qua");
    EXPECT_EQ(ago(hours(48)), "2 Ngày Trước");
    EXPECT_EQ(ago(days(29) + hours(23)), "29 Ngày Trước");

    const DateTime old = DateTime::fromUtc(now.instant - days(45));
    // The expected date is taken in the local time zone, so the test holds wherever it runs.
    const QDate local = QDateTime::fromMSecsSinceEpoch(old.microsecondsSinceEpoch() / 1000).date();
    EXPECT_EQ(timeAgoText(old, now), QStringLiteral("%1/%2/%3").arg(local.day()).arg(local.month()).arg(local.year()));
    // 45 days before the fixed now is 1 December 2026 in UTC, so a padded day would start with 0.
    EXPECT_FALSE(timeAgoText(old, now).startsWith(u'0'));
}

} // namespace
