// app/library tests: searches typed with or without Vietnamese marks, and
// the manual reordering of the list.
#include "app/library/library_search.h"

#include <gtest/gtest.h>

using namespace zrv::app;

namespace {

TEST(FoldVietnameseMarks, DropsMarksInBothSpellings)
{
    EXPECT_EQ(foldVietnameseMarks("Dế Mèn Phiêu Lưu Ký"), "de men phieu luu ky");
    EXPECT_EQ(foldVietnameseMarks("ĐẠI CHIẾN"), "dai chien");
    // Decomposed: the base letter and a combining mark.
    EXPECT_EQ(foldVietnameseMarks(QString::fromUtf8("e\xCC\x81 A\xCC\x80")), "e a");
    const QString all = QString::fromUtf8("àáạảãâầấậẩẫăằắặẳẵèéẹẻẽêềếệểễìíịỉĩòóọỏõôồốộổỗơờớợởỡùúụủũưừứựửữỳýỵỷỹđ");
    // Guards the test data: 67 code units means one for each letter, so the literal is in the
    // composed form. The expected run lengths add up to the same number, 17 + 11 + 5 + 17 + 11 + 5
    // + 1.
    EXPECT_EQ(all.size(), 67);
    EXPECT_EQ(foldVietnameseMarks(all), QString(17, u'a') + QString(11, u'e') + QString(5, u'i') + QString(17, u'o')
            + QString(11, u'u') + QString(5, u'y') + QString(1, u'd'));
    // Marks that are not Vietnamese stay; only the case of the D changes.
    EXPECT_EQ(foldVietnameseMarks("ñ ç 3D"), "ñ ç 3d");
}

TEST(MatchesSearch, FindsByNameOrFileName)
{
    // The search text is trimmed and must lie within one field. "Ninja School" fails although each
    // word occurs in a different field, and a blank search matches every game.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        { "Dế Mèn", "de_men.jar", "Đ", true },
        { "Dế Mèn", "x.jar", "đ", true },
        { "Dế Mèn", "x.jar", "Dế", true },
        { "Dế Mèn", "x.jar", "de", true },
        { "Dế Mèn", "x.jar", "me", true },
        { "Dế Mèn", "x.jar", " mèn ", true },
        { "Ninja", "school_v2.jar", "school", true },
        { "Ninja", "school_v2.jar", "Ninja School", false },
        { "Ninja", "school_v2.jar", "   ", true },
        { "Ninja", "school_v2.jar", "", true },
        { "Ninja", "school_v2.jar", "dế", false },
    };
    for (const auto& [name, fileName, search, found] : cases)
        EXPECT_EQ(matchesSearch(QString::fromUtf8(name), fileName, QString::fromUtf8(search)), found)
            << name << " / " << search;
}

TEST(MoveListItem, MovesWithinTheShortenedListOrNotAtAll)
{
    const QList<int> start { 0, 1, 2, 3, 4 };
    struct Case {
        qsizetype from, to;
        bool moved;
        QList<int> expected;
    };
    // An index to move from must exist, or nothing happens. The target is clamped instead: 99
    // becomes the end and -2 becomes the front.
    const Case cases[] = {
        { 3, 0, true, { 3, 0, 1, 2, 4 } },
        { 0, 99, true, { 1, 2, 3, 4, 0 } },
        { 1, 3, true, { 0, 2, 3, 1, 4 } }, // dropped lower: lands at the drop position
        { 4, -2, true, { 4, 0, 1, 2, 3 } },
        { 5, 5, false, start },
        { 7, 0, false, start },
        { -1, 0, false, start },
        { 2, 2, false, start },
    };
    for (const Case& c : cases) {
        // moveListItem changes the list in place, so each case works on a fresh copy.
        QList<int> list = start;
        EXPECT_EQ(moveListItem(list, c.from, c.to), c.moved) << c.from << "→" << c.to;
        EXPECT_EQ(list, c.expected) << c.from << "→" << c.to;
    }
}

} // namespace
