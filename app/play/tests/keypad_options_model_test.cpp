// app/play keypad options model: free cells, hiding and switching keys in
// the stored hidden-key set, the keypad summary and the custom screen size.
#include "app/play/keypad_options_model.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using Keys = QSet<QString>;

// Every extra key that the default keypad does not place, in table order.
QStringList extrasToSwitchOn(int count)
{
    QStringList out;
    // Stops adding once count ids are taken, so a count beyond the table's length would return the
    // whole table.
    for (const QString& id : extraKeyIds())
        if (out.size() < count)
            out.append(id);
    return out;
}

TEST(KeypadOptions, FreeCellsAndTheSixteenthExtraKeyRefused)
{
    Keys stored;
    // The grid has 36 cells and the 21 base keys take 21 of them, hidden or not, which leaves 15
    // for extra keys.
    EXPECT_EQ(freeKeypadCells(stored), 15);
    // Hiding base keys keeps their cells.
    stored = *toggleAddableKey(stored, QStringLiteral("5"));
    // For a base key the plain id in the set means hidden, so this first toggle adds an entry, and
    // the toggle at the end of the test removes it.
    EXPECT_EQ(stored, Keys({ "5" }));
    EXPECT_EQ(freeKeypadCells(stored), 15);
    // Each call returns a new set, which must be fed into the next one for the count of free cells
    // to go down.
    for (const QString& id : extrasToSwitchOn(15))
        stored = *toggleAddableKey(stored, id);
    EXPECT_EQ(freeKeypadCells(stored), 0);
    // The last id is not among the first fifteen just switched on, so this toggle asks for one
    // more key and does not switch one off.
    const QString sixteenth = extraKeyIds().last();
    // A refusal is an empty optional and not an unchanged set, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(toggleAddableKey(stored, sixteenth).has_value());
    // Switching one off still works and frees its cell.
    const auto fewer = toggleAddableKey(stored, extraKeyIds().first());
    ASSERT_TRUE(fewer.has_value());
    EXPECT_EQ(freeKeypadCells(*fewer), 1);
    // A base key shows again.
    EXPECT_FALSE(toggleAddableKey(stored, QStringLiteral("5"))->contains(QStringLiteral("5")));
}

TEST(KeypadOptions, StoredHiddenKeysAfterEachEdit)
{
    // Each row applies one edit to a stored set and compares the whole result, so leftover entries
    // fail as well as missing ones. The edit is a function because the rows call different
    // functions of the model.
    const struct {
        const char* name;
        Keys stored;
        std::function<Keys(const Keys&)> edit;
        Keys expected;
    } cases[] = {
        { "the older plus form switched off leaves neither on-form", { "+:on", "L" },
            [](const Keys& k) { return *toggleAddableKey(k, QStringLiteral("c43")); }, { "L" } },
        { "the older form switched on again is written as an id", { "+:on" },
            [](const Keys& k) { return setExtraKeyOn(k, QStringLiteral("c43"), true); }, { "c43:on" } },
        { "hiding a base key on the preview", {}, [](const Keys& k) { return toggleKeyHidden(k, QStringLiteral("5")); }, { "5" } },
        { "showing it again", { "5" }, [](const Keys& k) { return toggleKeyHidden(k, QStringLiteral("5")); }, {} },
        { "a preview tap rewrites character on-forms as ids", { "-:on" },
            [](const Keys& k) { return toggleKeyHidden(k, QStringLiteral("L")); }, { "L", "c45:on" } },
        { "an extra key tapped on the preview leaves the keypad", { "c65:on", "c45:on" },
            [](const Keys& k) { return toggleKeyHidden(k, QStringLiteral("c65")); }, { "c45:on" } },
        { "show all keeps extra keys on", { "5", "L", "c65:on" }, [](const Keys& k) { return showAllKeys(k); }, { "c65:on" } },
        { "encoding ids: extras not hidden are on", {}, [](const Keys&) {
              // Starts from every extra key hidden, then shows c33 and hides the base key #. Only
              // the departures from the default are written: # as a plain id and c33 with :on,
              // while the 81 extras that stay hidden leave no entry.
              QSet<QString> hidden(extraKeyIds().begin(), extraKeyIds().end());
              hidden.remove(QStringLiteral("c33"));
              hidden.insert(QStringLiteral("#"));
              return encodeHiddenKeys(hidden);
          },
            { "#", "c33:on" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.edit(c.stored), c.expected) << c.name;
}

TEST(KeypadOptions, SymbolLabelsAreSingleNonAlphanumericCharacters)
{
    const struct {
        // A missing label and an empty one are both accepted as input, and neither counts as a
        // symbol.
        std::optional<QString> label;
        bool symbol;
    } cases[] = {
        { QStringLiteral("*"), true }, { QStringLiteral("+"), true }, { QStringLiteral("5"), false },
        { QStringLiteral("a"), false }, { QStringLiteral("Z"), false }, { QStringLiteral("Del"), false },
        { QStringLiteral("Cách"), false }, { QString(), false }, { std::nullopt, false },
        { QStringLiteral("đ"), true }, // not an ASCII letter
    };
    // The fallback text serves the failure message alone, so that a row without a label can still
    // be printed.
    for (const auto& c : cases)
        EXPECT_EQ(isSymbolLabel(c.label), c.symbol) << c.label.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(KeypadOptions, SummaryAndDefaultKeypad)
{
    // The summary is built up from parts: whether the keypad shows, how many base keys are hidden,
    // and whether keys were moved. The count is 3 for L, R and 5, since c65:on switches a key on
    // and hides nothing.
    GameSettings settings;
    EXPECT_EQ(keypadSummary(settings), QStringLiteral("Đang Hiện"));
    settings.hiddenKeys = { "L", "R", "5", "c65:on" };
    settings.keyLayout = { { "5", "0,1" } };
    EXPECT_EQ(keypadSummary(settings), QStringLiteral("Đang Hiện · Ẩn 3 Nút · Đã Sắp Xếp"));
    // Turns the keypad off and clears the hidden keys, so that the layout is the one thing left
    // that could add a part to the summary.
    settings.showKeypad = false;
    settings.hiddenKeys.clear();
    // A key stored at its own default cell is no arrangement.
    settings.keyLayout = { { "5", "2,1" } };
    EXPECT_EQ(keypadSummary(settings), QStringLiteral("Đang Tắt"));

    // Layout, key size and hidden keys must all be at their defaults. The layout is judged by the
    // cells it gives, so storing 5 at 2,1, where it already sits, still counts as default.
    EXPECT_TRUE(isDefaultKeypad({ { "5", "2,1" } }, KeySize::medium, {}));
    EXPECT_FALSE(isDefaultKeypad({}, KeySize::small, {}));
    EXPECT_FALSE(isDefaultKeypad({}, KeySize::medium, { "c65:on" }));
}

TEST(KeypadOptions, CustomScreenSizeIsClampedOrRefused)
{
    // A number out of range is moved to the nearest limit: 240 becomes 400 and 9000 becomes 8192
    // for the width, and 100 becomes 300 for the height. Text that is not a whole number, on
    // either side, refuses the size altogether.
    const struct {
        const char* width;
        const char* height;
        std::optional<QSize> size;
    } cases[] = {
        { "240", "320", QSize(400, 320) },
        { "9000", "100", QSize(8192, 300) },
        { " 640 ", "480", QSize(640, 480) },
        { "abc", "320", std::nullopt },
        { "640", "", std::nullopt },
        { "64.5", "480", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(customScreenSize(QString::fromUtf8(c.width), QString::fromUtf8(c.height)), c.size) << c.width << "x" << c.height;
}

} // namespace
} // namespace zrv::app
