// app/play keypad options model: the pure rules behind the keypad options
// and the game settings page, over the stored hidden-key set (plain ids hide
// base keys, "<id>:on" switches extra keys on) and the stored layout: how
// many cells are free, hiding and showing keys, switching extra keys, and
// the short texts that describe a game's keypad and screen size.
#pragma once

#include "app/library/game_record.h"
#include "app/core/keypad_model.h"

#include <QSet>
#include <QSize>
#include <QString>

#include <optional>
#include <set>

namespace zrv::app {

// 36 cells less the 21 base keys (hidden ones keep their cells) less the
// extra keys switched on.
int freeKeypadCells(const QSet<QString>& storedHidden);

// The stored form of a set of hidden ids: base ids as they are, and
// "<id>:on" for every extra key not in the set.
QSet<QString> encodeHiddenKeys(const QSet<QString>& hiddenIds);
// Switches one extra key on or off, dropping both stored forms of its
// on-entry first (the older "+:on", "-:on", ".:on" too).
QSet<QString> setExtraKeyOn(const QSet<QString>& storedHidden, const QString& extraId, bool on);
// A tap on the preview: an extra key goes off the keypad, a base key flips
// between hidden and shown.
QSet<QString> toggleKeyHidden(const QSet<QString>& storedHidden, const QString& id);
// A chip of the add-key dialog tapped: a base key flips between hidden and
// shown, an extra key between off and on; none when switching an extra key
// on finds no free cell.
std::optional<QSet<QString>> toggleAddableKey(const QSet<QString>& storedHidden, const QString& id);
// "Hiện Hết": every base key shown again, extra keys stay as they are.
QSet<QString> showAllKeys(const QSet<QString>& storedHidden);
// One character that is neither an ASCII letter nor a digit: drawn without
// a strike-through when hidden, since a struck "*" reads as another glyph.
bool isSymbolLabel(const std::optional<QString>& label);

// Whether keypad fields are the default keypad: no key moved, medium keys,
// nothing hidden and no extra key on.
bool isDefaultKeypad(const KeypadLayout& layout, KeySize keySize, const QSet<QString>& storedHidden);

// The hidden base keys.
int hiddenKeyCount(const QSet<QString>& storedHidden);
// "Đang Hiện · Ẩn 3 Nút · Đã Sắp Xếp" and its shorter forms.
QString keypadSummary(const GameSettings& settings);

inline constexpr int MIN_CUSTOM_WIDTH = 400;
inline constexpr int MIN_CUSTOM_HEIGHT = 300;
inline constexpr int MAX_CUSTOM_SIDE = 8192;
// What "Lưu" of the custom size dialog makes of its two fields: both
// trimmed decimal integers clamped to 400..8192 × 300..8192, or none.
std::optional<QSize> customScreenSize(const QString& widthText, const QString& heightText);

// The game settings' stored forms in the model's types.
QSet<QString> toKeySet(const std::set<QString>& keys);
std::set<QString> toStdKeySet(const QSet<QString>& keys);
KeypadLayout toKeypadLayout(const std::map<QString, QString>& stored);

} // namespace zrv::app
