// app/play keypad model: the key and binding tables, and the layout and
// hidden-key functions over a table of stored forms.
#include "app/core/keypad_model.h"

#include <gtest/gtest.h>

#include <map>

namespace zrv::app {
namespace {

// Checks the keypad's key tables, cell parsing, layout functions and hidden-key functions against
// literal values. A stored layout maps a key id to text such as 2,1, meaning row 2, column 1;
// resolving turns it into one cell for each shown key, and encoding writes back just the keys that
// are off their default cells. The resolved form is a sequence of pairs, so asMap indexes it by id
// for the lookups. The tests share no state.
std::map<QString, KeypadCell> asMap(const ResolvedLayout& cells)
{
    std::map<QString, KeypadCell> out;
    for (const auto& [id, cell] : cells)
        out[id] = cell;
    return out;
}

TEST(KeypadKeyTable, HoldsTheBaseKeysThenOneKeyPerUncoveredCharacter)
{
    // An extra key's id is c followed by its character code. The 95 printable ASCII characters, 32
    // to 126, less the 13 that base keys cover, leave 82 extra keys, and 21 + 82 = 103.
    EXPECT_EQ(baseKeyIds().size(), 21);
    EXPECT_EQ(extraKeyIds().size(), 82);
    EXPECT_EQ(keypadKeyTable().size(), 103u);
    EXPECT_EQ(extraKeyIds().front(), "c32");
    EXPECT_EQ(extraKeyIds().back(), "c126");
    EXPECT_FALSE(extraKeyIds().contains("c48")); // '0' is a base key
    EXPECT_FALSE(extraKeyIds().contains("c47")); // '/' too

    const KeypadKey* space = findKeypadKey("c32");
    ASSERT_TRUE(space);
    EXPECT_EQ(space->longLabel, QString::fromUtf8("Phím Cách"));
    EXPECT_EQ(space->faceLabel, QString::fromUtf8("Cách"));
    const KeypadKey* bang = findKeypadKey("c33");
    ASSERT_TRUE(bang);
    EXPECT_EQ(bang->longLabel, QString::fromUtf8("Phím !"));
    EXPECT_EQ(bang->faceLabel, "!");
    EXPECT_EQ(bang->code, 33);

    EXPECT_EQ(findKeypadKey("clear")->code, 127);
    EXPECT_EQ(findKeypadKey("5")->letters, "JKL");
    EXPECT_EQ(findKeypadKey("left")->icon, KeyIcon::arrowLeft);
    EXPECT_EQ(findKeypadKey("ok")->kind, KeyKind::ok);
    // Some extra keys have a default cell of their own, as c46 does at row 5, column 2. Others,
    // such as c33, have none and must be given a free cell.
    EXPECT_EQ(defaultKeyCell("c46"), (KeypadCell{5, 2}));
    EXPECT_FALSE(defaultKeyCell("c33"));
}

TEST(KeyBindingTable, CodesByIdAndNoneForUnknown)
{
    EXPECT_EQ(keyBindingTable().size(), 24u);
    // Character bindings use the character's code, 57 for 9 and 46 for the full stop, while del
    // and l have negative codes.
    EXPECT_EQ(bindingCode("del"), -8);
    EXPECT_EQ(bindingCode("l"), -6);
    EXPECT_EQ(bindingCode("9"), 57);
    EXPECT_EQ(bindingCode("."), 46);
    // A key on the keypad need not have a binding: clear is in the key table with code 127, yet
    // has no code here.
    EXPECT_FALSE(bindingCode("clear"));
    EXPECT_FALSE(bindingCode(""));
}

TEST(KeypadCells, ParseAcceptsTwoTrimmedNumbersInTheGrid)
{
    // Rows and columns run from 0 to 5, so 6,0 is refused. Spaces around a number are dropped, but
    // there must be exactly two whole numbers.
    const struct { const char* text; std::optional<KeypadCell> cell; } cases[] = {
        {"0,0", KeypadCell{0, 0}}, {" 5 , 4 ", KeypadCell{5, 4}}, {"6,0", {}}, {"-1,2", {}},
        {"a,1", {}}, {"3", {}}, {"1,2,3", {}}, {"", {}}, {"1,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCell(c.text), c.cell) << c.text;
}

// One trip through the layout code: stored and extras go into resolveKeypadLayout, and its result
// is checked against expectedCells and then encoded.
struct LayoutCase {
    const char* name;
    KeypadLayout stored;
    QSet<QString> extras;
    std::map<QString, KeypadCell> expectedCells; // a subset of the result
    // Keys that end on their default cell are absent here, so a layout whose entries are all
    // unusable encodes as empty.
    KeypadLayout encoded;
};

TEST(KeypadLayoutResolve, EdgeCases)
{
    // Cells are searched row by row. With ok stored at 0,0, L finds its default cell taken and
    // moves to 0,1, so both are written back, while R keeps 0,5 and is not. In the swap form, 1
    // and 2 name each other and trade default cells; 3 naming 4 without a matching entry falls
    // back to 1,2.
    const LayoutCase cases[] = {
        {"empty", {}, {}, {{"L", {0, 0}}, {"ok", {2, 4}}, {"/", {4, 5}}}, {}},
        {"ok at the top left pushes L to the first free cell", {{"ok", "0,0"}}, {},
         {{"ok", {0, 0}}, {"L", {0, 1}}, {"R", {0, 5}}}, {{"L", "0,1"}, {"ok", "0,0"}}},
        {"bad cell texts fall back to the default cell",
         {{"1", "6,0"}, {"2", "a,b"}, {"3", "4"}, {"nokey", "0,1"}}, {},
         {{"1", {1, 0}}, {"2", {1, 1}}, {"3", {1, 2}}}, {}},
        {"the older swap form", {{"1", "2"}, {"2", "1"}}, {},
         {{"2", {1, 0}}, {"1", {1, 1}}}, {{"1", "1,1"}, {"2", "1,0"}}},
        {"an extra key without a cell takes the first free one", {}, {"c33"},
         {{"c33", {0, 1}}}, {{"c33", "0,1"}}},
        {"a switched-on extra key with a default cell stores nothing", {}, {"c43"},
         {{"c43", {5, 0}}}, {}},
    };
    for (const LayoutCase& c : cases) {
        const ResolvedLayout cells = resolveKeypadLayout(c.stored, c.extras);
        // Every base key and every extra gets a cell whatever was stored, and an unknown id such
        // as nokey adds none.
        EXPECT_EQ(cells.size(), size_t(21 + c.extras.size())) << c.name;
        const auto byId = asMap(cells);
        for (const auto& [id, cell] : c.expectedCells) {
            ASSERT_TRUE(byId.count(id)) << c.name << " " << id.toStdString();
            EXPECT_EQ(byId.at(id), cell) << c.name << " " << id.toStdString();
        }
        EXPECT_EQ(encodeKeypadLayout(cells), c.encoded) << c.name;
    }
}

TEST(KeypadLayoutResolve, AFullGridSharesTheLastCell)
{
    // 21 base keys and 20 extras make 41 keys for 36 cells, so five are left over. They stay in
    // the result instead of being dropped.
    QSet<QString> extras;
    for (const QString& id : extraKeyIds().mid(0, 20))
        extras.insert(id);
    const auto cells = resolveKeypadLayout({}, extras);
    ASSERT_EQ(cells.size(), 41u);
    // 36 cells hold the first 36 keys; the rest all land on (5, 5).
    for (size_t i = 36; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].second, (KeypadCell{5, 5}));
}

// A move answers with the whole layout encoded anew, not with the stored one patched. Moving ok
// onto its own cell 0,0 therefore also writes L at 0,1, although L was not in the input.
TEST(KeypadLayoutMove, SwapsWithAnOccupantOrLeavesTheOldCellEmpty)
{
    // Onto 5's cell: the two swap.
    EXPECT_EQ(moveKeyInLayout({}, "1", {2, 1}, {}), (KeypadLayout{{"1", "2,1"}, {"5", "1,0"}}));
    // Onto an empty cell: only the moved key is stored, its old cell stays empty.
    const KeypadLayout moved = moveKeyInLayout({}, "1", {0, 2}, {});
    EXPECT_EQ(moved, (KeypadLayout{{"1", "0,2"}}));
    // Resolving the result again shows that no other key slides into 1,0, the cell that key 1
    // left.
    for (const auto& [id, cell] : resolveKeypadLayout(moved, {}))
        EXPECT_NE(cell, (KeypadCell{1, 0})) << id.toStdString();
    // Onto its own cell, outside the grid, or a key not shown: nothing moves.
    EXPECT_EQ(moveKeyInLayout({{"ok", "0,0"}}, "ok", {0, 0}, {}), (KeypadLayout{{"L", "0,1"}, {"ok", "0,0"}}));
    EXPECT_EQ(moveKeyInLayout({}, "1", {6, 0}, {}), KeypadLayout{});
    EXPECT_EQ(moveKeyInLayout({}, "c33", {0, 1}, {}), KeypadLayout{});
    // Moving there and back is the default layout again.
    EXPECT_TRUE(sameKeypadLayout(moveKeyInLayout(moveKeyInLayout({}, "1", {2, 1}, {}), "1", {1, 0}, {}), {}));
}

TEST(KeypadLayoutNormalize, TheSwapFormAndTheCellFormCompareEqual)
{
    const KeypadLayout swapped = {{"1", "2"}, {"2", "1"}};
    const KeypadLayout cells = {{"2", "1,0"}, {"1", "1,1"}};
    // Normalizing resolves both forms to cells and encodes them, so two spellings of one
    // arrangement become the same map.
    EXPECT_EQ(normalizeKeypadLayout(swapped), normalizeKeypadLayout(cells));
    EXPECT_TRUE(sameKeypadLayout(swapped, cells));
    // Stored extra keys count as enabled while normalizing.
    EXPECT_EQ(normalizeKeypadLayout({{"c33", "3,3"}}), (KeypadLayout{{"c33", "3,3"}}));
    EXPECT_FALSE(sameKeypadLayout({{"1", "0,1"}}, {}));
}

TEST(HiddenKeys, OnEntriesSwitchExtraKeysOnIncludingTheOlderForm)
{
    // A plain id hides a base key, whereas an extra key is hidden unless an entry ending in :on
    // names it. The older form uses the character itself, so the plus sign stands for c43.
    const QSet<QString> stored = {"2", "c65:on", "+:on"};
    const QSet<QString> hidden = hiddenKeySet(stored);
    EXPECT_TRUE(hidden.contains("2"));
    EXPECT_FALSE(hidden.contains("c65"));
    EXPECT_FALSE(hidden.contains("c43"));
    EXPECT_TRUE(hidden.contains("c45"));
    EXPECT_TRUE(hidden.contains("c32"));
    EXPECT_FALSE(hidden.contains("1"));
    // Key 2, and the 82 extra keys less the two that are switched on.
    EXPECT_EQ(hidden.size(), 1 + 80);
    EXPECT_EQ(enabledExtraKeys(stored), (QStringList{"c43", "c65"}));
    // Both entries name the same key, which is listed once, and an entry that names no key is
    // dropped.
    EXPECT_EQ(enabledExtraKeys({"c46:on", ".:on", "junk:on"}), QStringList{"c46"});
}

TEST(HiddenKeys, AnyKeyVisible)
{
    EXPECT_TRUE(anyKeyVisible({}));
    // With all 21 base keys hidden nothing is left to show, because extra keys are off by default;
    // one :on entry is enough to change that.
    QSet<QString> allBase(baseKeyIds().begin(), baseKeyIds().end());
    EXPECT_FALSE(anyKeyVisible(allBase));
    allBase.insert("c126:on");
    EXPECT_TRUE(anyKeyVisible(allBase));
}

} // namespace
} // namespace zrv::app
