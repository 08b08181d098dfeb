// app/play keypad options model: see keypad_options_model.h.
#include "app/play/keypad_options_model.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace zrv::app {
namespace {

// Translates between the stored hidden-key set and a plain set of hidden ids, and works out the
// set that follows an edit. The stored form mixes two senses: a bare id is a base key that is
// hidden, while an id with ":on" is an extra key that is shown. Functions that edit a set return a
// new one and leave their argument alone.
const QString ON_SUFFIX = QStringLiteral(":on");
constexpr int BASE_KEY_COUNT = 21;

bool isExtraKey(const QString& id)
{
    return extraKeyIds().contains(id);
}

// The older on-entry of the three extra keys that had one.
QString olderOnEntry(const QString& extraId)
{
    static const QHash<QString, QString> forms = {
        { QStringLiteral("c43"), QStringLiteral("+:on") },
        { QStringLiteral("c45"), QStringLiteral("-:on") },
        { QStringLiteral("c46"), QStringLiteral(".:on") },
    };
    return forms.value(extraId);
}

// Text that is not wholly a number, or too large for an int, gives none; surrounding spaces are
// ignored.
std::optional<int> parseSide(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Each extra key that is on lowers the count by one.
int freeKeypadCells(const QSet<QString>& storedHidden)
{
    return KEYPAD_ROWS * KEYPAD_COLUMNS - BASE_KEY_COUNT - int(enabledExtraKeys(storedHidden).size());
}

// Extra keys are stored in the opposite sense. If hiddenIds holds "c43" but not "c45", the first
// leaves no entry and the second gives "c45:on".
QSet<QString> encodeHiddenKeys(const QSet<QString>& hiddenIds)
{
    QSet<QString> stored;
    for (const QString& id : hiddenIds)
        if (!isExtraKey(id))
            stored.insert(id);
    for (const QString& id : extraKeyIds())
        if (!hiddenIds.contains(id))
            stored.insert(id + ON_SUFFIX);
    return stored;
}

QSet<QString> setExtraKeyOn(const QSet<QString>& storedHidden, const QString& extraId, bool on)
{
    QSet<QString> stored = storedHidden;
    // Both spellings go first, so switching on "c43" turns an old "+:on" into "c43:on", and
    // switching it off leaves neither.
    stored.remove(extraId + ON_SUFFIX);
    if (const QString older = olderOnEntry(extraId); !older.isEmpty())
        stored.remove(older);
    if (on)
        stored.insert(extraId + ON_SUFFIX);
    return stored;
}

QSet<QString> toggleKeyHidden(const QSet<QString>& storedHidden, const QString& id)
{
    // An extra key can just be switched off here; toggleAddableKey switches one on.
    if (isExtraKey(id))
        return setExtraKeyOn(storedHidden, id, false);
    QSet<QString> hidden = hiddenKeySet(storedHidden);
    if (!hidden.remove(id))
        hidden.insert(id);
    return encodeHiddenKeys(hidden);
}

std::optional<QSet<QString>> toggleAddableKey(const QSet<QString>& storedHidden, const QString& id)
{
    const bool shown = !hiddenKeySet(storedHidden).contains(id);
    if (isExtraKey(id)) {
        // The free-cell test applies to switching on, so a full keypad still lets an extra key go.
        if (!shown && freeKeypadCells(storedHidden) < 1)
            return std::nullopt;
        return setExtraKeyOn(storedHidden, id, !shown);
    }
    QSet<QString> stored = storedHidden;
    stored.remove(id);
    if (shown)
        stored.insert(id);
    return stored;
}

// Drops the bare ids, which shows the base keys again; extra keys keep their state, on or off.
QSet<QString> showAllKeys(const QSet<QString>& storedHidden)
{
    QSet<QString> stored;
    for (const QString& entry : storedHidden)
        if (entry.endsWith(ON_SUFFIX))
            stored.insert(entry);
    return stored;
}

// Just ASCII letters and digits are ruled out, so an accented letter counts as a symbol. Empty and
// longer labels do not.
bool isSymbolLabel(const std::optional<QString>& label)
{
    if (!label || label->size() != 1)
        return false;
    const QChar ch = label->at(0);
    const bool letter = (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'));
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    return !letter && !digit;
}

// A single ":on" entry also makes the keypad non-default.
bool isDefaultKeypad(const KeypadLayout& layout, KeySize keySize, const QSet<QString>& storedHidden)
{
    return normalizeKeypadLayout(layout).empty() && keySize == KeySize::medium && storedHidden.isEmpty();
}

int hiddenKeyCount(const QSet<QString>& storedHidden)
{
    const QSet<QString> hidden = hiddenKeySet(storedHidden);
    // Extra keys that are off are in the expanded set too; counting them would report keys the
    // user did not hide.
    return int(std::count_if(hidden.begin(), hidden.end(), [](const QString& id) { return !isExtraKey(id); }));
}

// Two hidden keys on a rearranged keypad give "Đang Hiện · Ẩn 2 Nút · Đã Sắp Xếp".
QString keypadSummary(const GameSettings& settings)
{
    QStringList parts { settings.showKeypad ? QStringLiteral("Đang Hiện") : QStringLiteral("Đang Tắt") };
    if (const int hidden = hiddenKeyCount(toKeySet(settings.hiddenKeys)); hidden > 0)
        parts.append(QStringLiteral("Ẩn %1 Nút").arg(hidden));
    if (!normalizeKeypadLayout(toKeypadLayout(settings.keyLayout)).empty())
        parts.append(QStringLiteral("Đã Sắp Xếp"));
    return parts.join(QStringLiteral(" · "));
}

std::optional<QSize> customScreenSize(const QString& widthText, const QString& heightText)
{
    const auto width = parseSide(widthText);
    const auto height = parseSide(heightText);
    if (!width || !height)
        return std::nullopt;
    // Numbers out of range are pulled to the nearest limit, not refused.
    return QSize(std::clamp(*width, MIN_CUSTOM_WIDTH, MAX_CUSTOM_SIDE), std::clamp(*height, MIN_CUSTOM_HEIGHT, MAX_CUSTOM_SIDE));
}

QSet<QString> toKeySet(const std::set<QString>& keys)
{
    return QSet<QString>(keys.begin(), keys.end());
}

std::set<QString> toStdKeySet(const QSet<QString>& keys)
{
    return std::set<QString>(keys.begin(), keys.end());
}

KeypadLayout toKeypadLayout(const std::map<QString, QString>& stored)
{
    return KeypadLayout(stored.begin(), stored.end());
}

} // namespace zrv::app
