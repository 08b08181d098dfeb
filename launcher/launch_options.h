// launcher launch options: the title, content size and game-window flag
// that the command line gives the window.
#pragma once

#include <QString>
#include <QStringList>

namespace zrv::launcher {

inline constexpr double DEFAULT_CONTENT_WIDTH = 550;
inline constexpr double DEFAULT_CONTENT_HEIGHT = 450;
// Each side of --size must lie within these bounds, inclusive.
inline constexpr double MIN_SIZE_SIDE = 120;
inline constexpr double MAX_SIZE_SIDE = 4000;

struct LaunchOptions {
    QString title = QStringLiteral("Vantorelle");
    double width = DEFAULT_CONTENT_WIDTH;
    double height = DEFAULT_CONTENT_HEIGHT;
    bool gameWindow = false; // --window: cascade the window as a game window
};

// Reads the arguments after the program name. Every argument is examined in
// turn, an option's value as well (a title "--window" sets the flag); the
// last accepted occurrence of an option wins; other arguments are ignored.
// "--size" is split at lower-case "x" only; it needs exactly two numbers,
// each within 120 to 4000.
LaunchOptions parseLaunchOptions(const QStringList& arguments);

} // namespace zrv::launcher
