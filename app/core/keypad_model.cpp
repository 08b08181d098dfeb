// app/play keypad model: see keypad_model.h.
#include "app/core/keypad_model.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace zrv::app {
namespace {

// The characters the base keys already cover, so no extra key repeats them.
const QString BASE_CHARACTERS = QStringLiteral("0123456789*#/");
// The table starts with the base keys; the extra character keys follow.
constexpr size_t BASE_KEY_COUNT = 21;
// Marks an entry of the stored hidden set as switching an extra key on: "c43:on" shows c43,
// whereas a plain "1" hides key 1.
const QString ON_SUFFIX = QStringLiteral(":on");

KeypadKey baseKey(const char* id, int32_t code, const char* longLabel, const char* face, KeyKind kind,
                  const char* letters = "", KeyIcon icon = KeyIcon::none)
{
    return {QString::fromUtf8(id), code, QString::fromUtf8(longLabel), QString::fromUtf8(face),
            icon, QString::fromUtf8(letters), kind};
}

// The first 21 entries have to be the base keys, because baseKeyIds and extraKeyIds split the
// table by index at BASE_KEY_COUNT. Order matters beyond that too: resolveKeypadLayout places keys
// in table order, so an earlier key wins a contested cell.
std::vector<KeypadKey> buildKeyTable()
{
    std::vector<KeypadKey> keys = {
        baseKey("L", -6, "Phím Mềm Trái (F1)", "L", KeyKind::soft),
        baseKey("R", -7, "Phím Mềm Phải (F2)", "R", KeyKind::soft),
        baseKey("1", 49, "Phím 1", "1", KeyKind::digit),
        baseKey("2", 50, "Phím 2", "2", KeyKind::digit, "ABC"),
        baseKey("3", 51, "Phím 3", "3", KeyKind::digit, "DEF"),
        baseKey("4", 52, "Phím 4", "4", KeyKind::digit, "GHI"),
        baseKey("5", 53, "Phím 5", "5", KeyKind::digit, "JKL"),
        baseKey("6", 54, "Phím 6", "6", KeyKind::digit, "MNO"),
        baseKey("7", 55, "Phím 7", "7", KeyKind::digit, "PQRS"),
        baseKey("8", 56, "Phím 8", "8", KeyKind::digit, "TUV"),
        baseKey("9", 57, "Phím 9", "9", KeyKind::digit, "WXYZ"),
        baseKey("*", 42, "Phím *", "*", KeyKind::digit),
        baseKey("0", 48, "Phím 0", "0", KeyKind::digit),
        baseKey("#", 35, "Phím #", "#", KeyKind::digit),
        baseKey("up", -1, "Lên", "", KeyKind::nav, "", KeyIcon::arrowUp),
        baseKey("left", -3, "Trái", "", KeyKind::nav, "", KeyIcon::arrowLeft),
        baseKey("ok", -5, "OK (Enter)", "OK", KeyKind::ok),
        baseKey("right", -4, "Phải", "", KeyKind::nav, "", KeyIcon::arrowRight),
        baseKey("down", -2, "Xuống", "", KeyKind::nav, "", KeyIcon::arrowDown),
        baseKey("clear", 127, "Delete (Xóa Ký Tự Sau Con Trỏ)", "Del", KeyKind::soft),
        baseKey("/", 47, "Phím /", "/", KeyKind::digit),
    };
    // Printable ASCII has 95 characters; leaving out the 13 base ones gives 82 extra keys. The id
    // comes from the code, so + is c43 and A is c65.
    for (int code = 32; code <= 126; ++code) {
        const QChar ch(code);
        if (BASE_CHARACTERS.contains(ch))
            continue;
        const bool space = code == 32;
        keys.push_back({QStringLiteral("c%1").arg(code), code,
                        space ? QStringLiteral("Phím Cách") : QStringLiteral("Phím ") + ch,
                        space ? QStringLiteral("Cách") : QString(ch), KeyIcon::none, QString(),
                        KeyKind::digit});
    }
    return keys;
}

const QHash<QString, KeypadCell>& defaultCells()
{
    static const QHash<QString, KeypadCell> cells = [] {
        // One row per keypad row; empty ids are empty cells.
        static const std::array<std::array<const char*, KEYPAD_COLUMNS>, KEYPAD_ROWS> grid = {{
            {"L", "", "", "", "", "R"},
            {"1", "2", "3", "", "up", ""},
            {"4", "5", "6", "left", "ok", "right"},
            {"7", "8", "9", "", "down", ""},
            {"*", "0", "#", "clear", "", "/"},
            {"c43", "c45", "c46", "", "", ""},
        }};
        // Position in the grid becomes the cell: ok stands in the third row, fifth column, so it
        // maps to {2, 4}. Of the extra keys, just c43, c45 and c46 have a default cell.
        QHash<QString, KeypadCell> out;
        for (int r = 0; r < KEYPAD_ROWS; ++r)
            for (int c = 0; c < KEYPAD_COLUMNS; ++c)
                if (*grid[r][c])
                    out.insert(QString::fromLatin1(grid[r][c]), {r, c});
        return out;
    }();
    return cells;
}

bool isExtraKey(const QString& id)
{
    static const QSet<QString> extras(extraKeyIds().begin(), extraKeyIds().end());
    return extras.contains(id);
}

// The stored layout in the older swap form: every value names a key (an
// empty layout counts too, and then wants nothing).
bool isSwapForm(const KeypadLayout& stored)
{
    // One value that is not a key id, such as "1,4", makes the whole layout count as cell form.
    for (const auto& [id, value] : stored)
        if (!findKeypadKey(value))
            return false;
    return true;
}

QHash<QString, KeypadCell> wantedCells(const KeypadLayout& stored)
{
    QHash<QString, KeypadCell> wanted;
    // The swap of 1 and ok is stored as (1, ok) and (ok, 1): ok gets {1, 0} and 1 gets {2, 4}. An
    // entry whose first id has no default cell is dropped.
    if (isSwapForm(stored)) {
        // (A, B): key B sits in key A's default cell.
        for (const auto& [a, b] : stored)
            if (auto cell = defaultKeyCell(a))
                wanted.insert(b, *cell);
        return wanted;
    }
    for (const auto& [id, text] : stored)
        if (findKeypadKey(id))
            if (auto cell = parseCell(text))
                wanted.insert(id, *cell);
    return wanted;
}

} // namespace

const std::vector<KeypadKey>& keypadKeyTable()
{
    static const std::vector<KeypadKey> table = buildKeyTable();
    return table;
}

// Ids match by exact case: "L" is a key, while "l" is a binding id and finds nothing. The pointers
// stay valid because the static table does not change after it is built.
const KeypadKey* findKeypadKey(const QString& id)
{
    static const QHash<QString, const KeypadKey*> byId = [] {
        QHash<QString, const KeypadKey*> out;
        for (const KeypadKey& key : keypadKeyTable())
            out.insert(key.id, &key);
        return out;
    }();
    return byId.value(id, nullptr);
}

const QStringList& baseKeyIds()
{
    static const QStringList ids = [] {
        QStringList out;
        for (size_t i = 0; i < BASE_KEY_COUNT; ++i)
            out.append(keypadKeyTable()[i].id);
        return out;
    }();
    return ids;
}

const QStringList& extraKeyIds()
{
    static const QStringList ids = [] {
        QStringList out;
        for (size_t i = BASE_KEY_COUNT; i < keypadKeyTable().size(); ++i)
            out.append(keypadKeyTable()[i].id);
        return out;
    }();
    return ids;
}

const QStringList& allKeyIds()
{
    static const QStringList ids = baseKeyIds() + extraKeyIds();
    return ids;
}

std::optional<KeypadCell> defaultKeyCell(const QString& id)
{
    const auto it = defaultCells().constFind(id);
    if (it == defaultCells().constEnd())
        return std::nullopt;
    return *it;
}

// Binding ids are separate from keypad ids: the left soft key is "l" here and "L" in the key
// table, and + is "+" here but c43 there. bindingCode searches this table, not the key table.
const std::vector<KeyBinding>& keyBindingTable()
{
    static const std::vector<KeyBinding> table = [] {
        std::vector<KeyBinding> out = {
            {"l", QStringLiteral("Phím Mềm Trái (L)"), -6},
            {"r", QStringLiteral("Phím Mềm Phải (R)"), -7},
            {"up", QStringLiteral("Lên"), -1},
            {"down", QStringLiteral("Xuống"), -2},
            {"left", QStringLiteral("Trái"), -3},
            {"right", QStringLiteral("Phải"), -4},
            {"ok", QStringLiteral("OK"), -5},
        };
        for (int digit = 1; digit <= 9; ++digit)
            out.push_back({QString::number(digit), QStringLiteral("Phím %1").arg(digit), 48 + digit});
        out.push_back({"0", QStringLiteral("Phím 0"), 48});
        out.push_back({"*", QStringLiteral("Phím *"), 42});
        out.push_back({"#", QStringLiteral("Phím #"), 35});
        // The backspace code; the keypad's own clear key sends delete (127).
        out.push_back({"del", QStringLiteral("Xóa (Del)"), -8});
        out.push_back({"/", QStringLiteral("Phím /"), 47});
        out.push_back({"+", QStringLiteral("Phím +"), 43});
        out.push_back({"-", QStringLiteral("Phím -"), 45});
        out.push_back({".", QStringLiteral("Phím ."), 46});
        return out;
    }();
    return table;
}

// Accepts two whole numbers with optional spaces, so " 2, 4" gives {2, 4}; "2", "2,4,1" and "-1,0"
// give none. One bound checks both numbers, which relies on the grid having as many columns as
// rows.
std::optional<KeypadCell> parseCell(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok, 10);
        if (!ok || values[i] < 0 || values[i] >= KEYPAD_ROWS)
            return std::nullopt;
    }
    return KeypadCell{values[0], values[1]};
}

QString cellText(KeypadCell cell)
{
    return QStringLiteral("%1,%2").arg(cell.row).arg(cell.column);
}

// Places the shown keys in two passes: first the wishes from the stored layout, then default cells
// or the first free cell for the rest. The passes must stay apart, or an earlier key's default
// could take a cell a later key asked for. With up stored at "0,0", up takes that cell first, and
// L, whose default it is, then moves to {0, 1}.
ResolvedLayout resolveKeypadLayout(const KeypadLayout& stored, const QSet<QString>& enabledExtras)
{
    QStringList shown = baseKeyIds();
    for (const QString& id : extraKeyIds())
        if (enabledExtras.contains(id))
            shown.append(id);

    const QHash<QString, KeypadCell> wanted = wantedCells(stored);
    bool taken[KEYPAD_ROWS][KEYPAD_COLUMNS] = {};
    std::vector<std::optional<KeypadCell>> cells(size_t(shown.size()));
    const auto take = [&](size_t i, KeypadCell cell) {
        cells[i] = cell;
        taken[cell.row][cell.column] = true;
    };

    for (size_t i = 0; i < cells.size(); ++i) {
        const auto it = wanted.constFind(shown[qsizetype(i)]);
        // When two keys ask for one cell, the first in shown order gets it and the other is left
        // to the second pass.
        if (it != wanted.constEnd() && !taken[it->row][it->column])
            take(i, *it);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i])
            continue;
        const auto home = defaultKeyCell(shown[qsizetype(i)]);
        if (home && !taken[home->row][home->column]) {
            take(i, *home);
            continue;
        }
        // A full grid leaves the last cell shared rather than dropping a key.
        KeypadCell free{KEYPAD_ROWS - 1, KEYPAD_COLUMNS - 1};
        bool found = false;
        for (int r = 0; r < KEYPAD_ROWS && !found; ++r)
            for (int c = 0; c < KEYPAD_COLUMNS && !found; ++c)
                if (!taken[r][c]) {
                    free = {r, c};
                    found = true;
                }
        // The 21 base keys leave 15 of the 36 cells, so sharing starts with the 16th enabled extra
        // key.
        take(i, free);
    }

    ResolvedLayout out;
    out.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        out.emplace_back(shown[qsizetype(i)], *cells[i]);
    return out;
}

// Writes just the keys that are away from their default cell, in allKeyIds order whatever the
// input order: L at {0, 0} is left out, L at {0, 1} becomes (L, "0,1").
KeypadLayout encodeKeypadLayout(const ResolvedLayout& cells)
{
    QHash<QString, KeypadCell> byId;
    for (const auto& [id, cell] : cells)
        byId.insert(id, cell);
    KeypadLayout out;
    for (const QString& id : allKeyIds()) {
        const auto it = byId.constFind(id);
        // An extra key without a default cell is compared with an empty optional, which is unequal
        // to any cell, so its place is written wherever it is.
        if (it != byId.constEnd() && defaultKeyCell(id) != std::optional<KeypadCell>(*it))
            out.emplace_back(id, cellText(*it));
    }
    return out;
}

// Resolving and encoding again turns the swap form into cell form and drops entries that change
// nothing, so (1, 1) becomes an empty layout. The stored ids themselves say which extra keys take
// part.
KeypadLayout normalizeKeypadLayout(const KeypadLayout& stored)
{
    QSet<QString> extras;
    for (const auto& [id, value] : stored)
        if (isExtraKey(id))
            extras.insert(id);
    return encodeKeypadLayout(resolveKeypadLayout(stored, extras));
}

// Layouts in different forms can be equal: (1, ok) with (ok, 1) matches (ok, "1,0") with (1,
// "2,4").
bool sameKeypadLayout(const KeypadLayout& a, const KeypadLayout& b)
{
    // The encoding writes keys in one fixed order, so equal maps compare equal.
    return normalizeKeypadLayout(a) == normalizeKeypadLayout(b);
}

KeypadLayout moveKeyInLayout(const KeypadLayout& working, const QString& keyId, KeypadCell target,
                             const QSet<QString>& enabledExtras)
{
    ResolvedLayout cells = resolveKeypadLayout(working, enabledExtras);
    auto moved = std::find_if(cells.begin(), cells.end(), [&](const auto& e) { return e.first == keyId; });
    // The trip through text reuses parseCell's range check, so a target outside the grid moves
    // nothing.
    const auto parsed = parseCell(cellText(target));
    if (moved != cells.end() && moved->second != target && parsed) {
        const KeypadCell oldCell = moved->second;
        // The occupant has to be found before the moved key changes cell, or the search could
        // return the moved key itself. In the default layout, moving 1 to {2, 4} sends ok to {1,
        // 0}.
        auto occupant = std::find_if(cells.begin(), cells.end(), [&](const auto& e) { return e.second == *parsed; });
        if (occupant != cells.end())
            occupant->second = oldCell;
        moved->second = *parsed;
    }
    return encodeKeypadLayout(cells);
}

// Base keys show unless listed, extra keys hide unless switched on. With {"1", "c43:on"} the
// result holds 1 and the other 81 extra keys. An extra listed both plainly and with the suffix
// stays hidden.
QSet<QString> hiddenKeySet(const QSet<QString>& storedHidden)
{
    QSet<QString> hidden;
    for (const QString& entry : storedHidden)
        if (!entry.endsWith(ON_SUFFIX))
            hidden.insert(entry);
    const QStringList on = enabledExtraKeys(storedHidden);
    for (const QString& id : extraKeyIds())
        if (!on.contains(id))
            hidden.insert(id);
    return hidden;
}

QStringList enabledExtraKeys(const QSet<QString>& storedHidden)
{
    // "+", "-" and "." followed by ":on" are the older form for their keys.
    static const QHash<QString, QString> olderForms = {
        {QStringLiteral("+"), QStringLiteral("c43")},
        {QStringLiteral("-"), QStringLiteral("c45")},
        {QStringLiteral("."), QStringLiteral("c46")},
    };
    QSet<QString> on;
    for (const QString& entry : storedHidden) {
        if (!entry.endsWith(ON_SUFFIX))
            continue;
        const QString id = entry.chopped(ON_SUFFIX.size());
        on.insert(olderForms.value(id, id));
    }
    // A QSet has no fixed order; walking extraKeyIds gives table order and drops ids that are not
    // extra keys, such as the 1 in "1:on".
    QStringList out;
    for (const QString& id : extraKeyIds())
        if (on.contains(id))
            out.append(id);
    return out;
}

// False needs the 21 base ids listed and no extra key showing; an empty set gives true.
bool anyKeyVisible(const QSet<QString>& storedHidden)
{
    const QSet<QString> hidden = hiddenKeySet(storedHidden);
    for (const QString& id : allKeyIds())
        if (!hidden.contains(id))
            return true;
    return false;
}

std::optional<int32_t> bindingCode(const QString& bindingId)
{
    for (const KeyBinding& binding : keyBindingTable())
        if (binding.id == bindingId)
            return binding.code;
    return std::nullopt;
}

} // namespace zrv::app
