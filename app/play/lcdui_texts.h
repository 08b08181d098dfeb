// app/play lcdui texts: the widget-free rules of the game's high-level
// screens as the overlay shows them: how the game's labels are capitalised,
// which icon and colour a command label gets, and what a text field of a
// given MIDP constraint accepts.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

namespace zrv::app {

// Upper-cases the first character of every piece between single spaces.
// Runs of spaces and leading or trailing spaces stay, nothing else changes;
// unlike the shared capitalizeWords, which looks at the letters around.
QString capitalizeEachWord(const QString& text);

// The icons a command label can get (Material icon codepoints).
enum class SoftIcon : char32_t {
    leave = 0xe879,
    stop = 0xe047,
    memory = 0xe322,
    shrink = 0xe5d1,
    light = 0xe430,
    sleep = 0xe3a8,
    restore = 0xe8b3,
    backup = 0xe864,
    lock = 0xe897,
    play = 0xe037,
    tune = 0xe429,
    menu = 0xe5d2,
    back = 0xe5c4,
    close = 0xe5cd,
    save = 0xe161,
    remove = 0xe872,
    edit = 0xe3c9,
    add = 0xe147,
    send = 0xe163,
    login = 0xe890,
    help = 0xe887,
    confirm = 0xe86c,
    forward = 0xe5cc,
};

struct SoftKeyLook {
    SoftIcon icon;
    QColor colour;
    friend bool operator==(const SoftKeyLook&, const SoftKeyLook&) = default;
};

// MIDP command types as the overlay passes them.
inline constexpr int COMMAND_BACK = 2;
inline constexpr int COMMAND_CANCEL = 3;
inline constexpr int COMMAND_OK = 4;

// The icon and colour of a command label: by the first keyword the label
// contains, else (unless it is a confirming label) by the command type.
SoftKeyLook softKeyIcon(const QString& label, int commandType);
// The icon of softKeyIcon, or none (false) when it is the confirm icon.
bool softKeyIconFor(const QString& label, int commandType, SoftIcon* icon);

// MIDP text constraints: the low 16 bits, and the flags above them.
inline constexpr int32_t CONSTRAINT_MASK = 0xFFFF;
inline constexpr int32_t CONSTRAINT_NUMERIC = 2;
inline constexpr int32_t CONSTRAINT_DECIMAL = 5;
inline constexpr int32_t FLAG_PASSWORD = 0x10000;
inline constexpr int32_t FLAG_UNEDITABLE = 0x20000;

// The part of an edited text that the constraint keeps: a numeric field
// keeps its leading "-?digits", a decimal field "-?digits.digits"; then at
// most max characters when max is 1 or more.
QString filterFieldText(const QString& text, int32_t constraints, int max);

} // namespace zrv::app
