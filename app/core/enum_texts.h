// app/core enumeration texts: the named enumerations whose member names are
// part of the app's data (stored in JSON files, sent to the service, printed).
//
// Every enumeration prints as its type name, a full stop and the member name
// (`enumText(ScaleMode::fit)` is "ScaleMode.fit") and is stored by the member
// name alone (`enumName`). Member order is the index order where anything
// depends on it. Types whose printed name begins with an underscore belong to
// one screen; C++ reserves such names, so their C++ names drop it (and a
// member that is a C++ keyword gets a trailing underscore) while their texts
// stay as printed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zrv::app {

template<typename E>
struct EnumNames; // type: printed type name; members: member names in index order

enum class HomeTab { games, hosting, running, account, settings }; // order of the home tab bar
enum class ToastType { success, error, warning, info };
enum class LibrarySort { fixed, name, recent };                   // setting "librarySort"
enum class HideAction { keepRunning, exitAll };                   // setting "hideAction"
enum class ThemeMode { system, light, dark };                     // setting "themeMode"
enum class ScaleMode { fit, integer, stretch };                   // per-game setting "scale"
enum class KeySize { small, medium, large };                      // per-game "keySize", keypad layouts
enum class RunningView { grid, list };
enum class PointerPhase { down, move, up };
enum class PointerKind { down = 0, move = 1, up = 2 };            // numbers on the engine interface
enum class BrandKind { google, apple };
enum class CloudTabStatus { stopped, starting, running, crashed, failed, unknown }; // service "status"
enum class CloudTabAction { start, stop, restart };               // last path segment of a power action
enum class RfbState { connecting, connected, closed };
enum class TabMenu { data, schedule, clone, edit, delete_ };      // prints as _TabMenu
enum class ImportResult { added, replaced, skipped };             // prints as _ImportResult
enum class GameCardAction { play, window, stop, settings, rename, duplicate, delete_ }; // prints as _Action
// The game screen menu, dispatched by index; prints as _Menu.
enum class GameMenu { keypad, keypadSettings, arrangeKeypad, typingHint, settings, restart, exit, close, rotate, topmost };

#define ZRV_ENUM_NAMES(E, TYPE, ...)                                                   \
    template<>                                                                         \
    struct EnumNames<E> {                                                              \
        static constexpr std::string_view type = TYPE;                                 \
        static constexpr auto members = std::to_array<std::string_view>({ __VA_ARGS__ });  \
    }

ZRV_ENUM_NAMES(HomeTab, "HomeTab", "games", "hosting", "running", "account", "settings");
ZRV_ENUM_NAMES(ToastType, "ToastType", "success", "error", "warning", "info");
ZRV_ENUM_NAMES(LibrarySort, "LibrarySort", "fixed", "name", "recent");
ZRV_ENUM_NAMES(HideAction, "HideAction", "keepRunning", "exitAll");
ZRV_ENUM_NAMES(ThemeMode, "ThemeMode", "system", "light", "dark");
ZRV_ENUM_NAMES(ScaleMode, "ScaleMode", "fit", "integer", "stretch");
ZRV_ENUM_NAMES(KeySize, "KeySize", "small", "medium", "large");
ZRV_ENUM_NAMES(RunningView, "RunningView", "grid", "list");
ZRV_ENUM_NAMES(PointerPhase, "PointerPhase", "down", "move", "up");
ZRV_ENUM_NAMES(PointerKind, "PointerKind", "down", "move", "up");
ZRV_ENUM_NAMES(BrandKind, "BrandKind", "google", "apple");
ZRV_ENUM_NAMES(CloudTabStatus, "CloudTabStatus", "stopped", "starting", "running", "crashed", "failed", "unknown");
ZRV_ENUM_NAMES(CloudTabAction, "CloudTabAction", "start", "stop", "restart");
ZRV_ENUM_NAMES(RfbState, "RfbState", "connecting", "connected", "closed");
ZRV_ENUM_NAMES(TabMenu, "_TabMenu", "data", "schedule", "clone", "edit", "delete");
ZRV_ENUM_NAMES(ImportResult, "_ImportResult", "added", "replaced", "skipped");
ZRV_ENUM_NAMES(GameCardAction, "_Action", "play", "window", "stop", "settings", "rename", "duplicate", "delete");
ZRV_ENUM_NAMES(GameMenu, "_Menu", "keypad", "keypadSettings", "arrangeKeypad", "typingHint", "settings", "restart",
    "exit", "close", "rotate", "topmost");
#undef ZRV_ENUM_NAMES

template<typename E>
constexpr std::size_t enumCount()
{
    return EnumNames<E>::members.size();
}

// The members in index order.
template<typename E>
constexpr std::array<E, enumCount<E>()> enumMembers()
{
    std::array<E, enumCount<E>()> all {};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<E>(i);
    return all;
}

// The stored form: the member name alone.
template<typename E>
QString enumName(E member)
{
    const std::string_view name = EnumNames<E>::members.at(static_cast<std::size_t>(member));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The printed form: type name, full stop, member name.
template<typename E>
QString enumText(E member)
{
    const std::string_view type = EnumNames<E>::type;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + QLatin1Char('.') + enumName(member);
}

// The member whose name is exactly the text (letter case included), or none.
// What an unknown text means is the reader's rule.
template<typename E>
std::optional<E> enumFromName(std::string_view text)
{
    const auto& names = EnumNames<E>::members;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template<typename E>
std::optional<E> enumFromName(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return enumFromName<E>(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// A cloud tab's status from the service: any other text is `unknown`.
inline CloudTabStatus cloudTabStatusFromName(std::string_view text)
{
    return enumFromName<CloudTabStatus>(text).value_or(CloudTabStatus::unknown);
}

// The play screen's pointer phases map member by member onto the engine's kinds.
constexpr PointerKind toPointerKind(PointerPhase phase)
{
    switch (phase) {
    case PointerPhase::down:
        return PointerKind::down;
    case PointerPhase::move:
        return PointerKind::move;
    case PointerPhase::up:
        break;
    }
    return PointerKind::up;
}

} // namespace zrv::app
