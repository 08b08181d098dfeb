// app/cloud tests: a small Xlib client of a test display (Xvnc's): reads
// the root window's pixels, draws on it, and logs the key and button events
// that reach it. Xlib stays inside x_display.cpp (its macros clash with Qt).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace zrv::app::testing {

class XDisplay {
public:
    // None when the display cannot be opened.
    static std::unique_ptr<XDisplay> open(int display);
    ~XDisplay();

    int width() const;
    int height() const;
    // The root window as bytes R, G, B, 255, rows top down.
    std::vector<std::uint8_t> rgbaPixels();
    void fillRect(int x, int y, int width, int height, std::uint32_t rgb);

    // Starts logging the root window's key and button events.
    void logInput();
    // "KeyPress Shift_L", "KeyRelease A", "ButtonPress 1 319 0" ... as
    // logged so far (reads what is pending).
    QStringList inputLog();

private:
    XDisplay() = default;
    struct State;
    std::unique_ptr<State> m_state;
    QStringList m_log;
};

} // namespace zrv::app::testing
