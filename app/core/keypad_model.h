// app/play keypad model: the on-screen phone keypad's keys, where they sit
// and which are shown, and the phone keys a computer key can be bound to.
// Constant tables built on first use and pure functions over the two stored
// per-game settings (the key layout and the hidden-key set), which keypad
// templates carry in the same forms.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zrv::app {

inline constexpr int KEYPAD_ROWS = 6;
inline constexpr int KEYPAD_COLUMNS = 6;

// The look and role of a key.
enum class KeyKind { digit, soft, nav, ok };

// The glyph drawn instead of a face label (only the direction keys have one).
enum class KeyIcon { none, arrowUp, arrowDown, arrowLeft, arrowRight };

struct KeypadCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const KeypadCell&, const KeypadCell&) = default;
};

struct KeypadKey {
    QString id;
    int32_t code = 0;
    QString longLabel;
    QString faceLabel; // empty when the key shows an icon
    KeyIcon icon = KeyIcon::none;
    QString letters;
    KeyKind kind = KeyKind::digit;
};

// A phone key a computer key can be bound to; a key mapping stores its id.
struct KeyBinding {
    QString id;
    QString label;
    int32_t code = 0;
};

// The stored layout: key id to "row,column", in its stored order (the older
// swap form maps a key id to another key id). Only keys off their default
// cell, and placed extra keys, are stored; empty is the default keypad.
using KeypadLayout = std::vector<std::pair<QString, QString>>;
// Every shown key with its cell, in the order of the shown keys.
using ResolvedLayout = std::vector<std::pair<QString, KeypadCell>>;

// Base keys first, then the 82 extra character keys c32..c126.
const std::vector<KeypadKey>& keypadKeyTable();
// The key of that id, or null.
const KeypadKey* findKeypadKey(const QString& id);
const QStringList& baseKeyIds();
const QStringList& extraKeyIds();
const QStringList& allKeyIds();
// The cell of the key on a fresh keypad, if it has one.
std::optional<KeypadCell> defaultKeyCell(const QString& id);
const std::vector<KeyBinding>& keyBindingTable();

std::optional<KeypadCell> parseCell(const QString& text);
QString cellText(KeypadCell cell);

ResolvedLayout resolveKeypadLayout(const KeypadLayout& stored, const QSet<QString>& enabledExtras);
KeypadLayout encodeKeypadLayout(const ResolvedLayout& cells);
KeypadLayout normalizeKeypadLayout(const KeypadLayout& stored);
// Whether two stored layouts place every key alike.
bool sameKeypadLayout(const KeypadLayout& a, const KeypadLayout& b);
KeypadLayout moveKeyInLayout(const KeypadLayout& working, const QString& keyId, KeypadCell target,
                             const QSet<QString>& enabledExtras);

QSet<QString> hiddenKeySet(const QSet<QString>& storedHidden);
// The switched-on extra keys, ascending by code.
QStringList enabledExtraKeys(const QSet<QString>& storedHidden);
bool anyKeyVisible(const QSet<QString>& storedHidden);
std::optional<int32_t> bindingCode(const QString& bindingId);

} // namespace zrv::app
