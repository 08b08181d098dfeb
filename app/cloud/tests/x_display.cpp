// app/cloud tests: the Xlib client of a test display.
#include "app/cloud/tests/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zrv::app::testing {

// Connects to an X server as an ordinary client and works on its root window alone: reading its
// size and pixels, painting on it and collecting input events. The connection and root id live in
// State, made once by open and closed by the destructor, so the other methods assume both are set.
// logInput has to run before inputLog can find anything, because the server sends key and button
// events only to clients that selected them.
struct XDisplay::State {
    Display* display = nullptr;
    Window root = 0;
};

// Display number 5 becomes the name ":5", a local server.
std::unique_ptr<XDisplay> XDisplay::open(int number)
{
    const QByteArray name = QStringLiteral(":%1").arg(number).toLatin1();
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return nullptr;
    // The constructor is private, so std::make_unique can't reach it.
    std::unique_ptr<XDisplay> out(new XDisplay);
    out->m_state = std::make_unique<State>();
    out->m_state->display = display;
    out->m_state->root = DefaultRootWindow(display);
    return out;
}

XDisplay::~XDisplay()
{
    if (m_state && m_state->display)
        XCloseDisplay(m_state->display);
}

int XDisplay::width() const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(m_state->display, m_state->root, &attributes);
    return attributes.width;
}

int XDisplay::height() const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(m_state->display, m_state->root, &attributes);
    return attributes.height;
}

// Pixel x, y starts at byte 4 * (y * w + x). The result is empty when XGetImage gives no image.
std::vector<std::uint8_t> XDisplay::rgbaPixels()
{
    const int w = width();
    const int h = height();
    XImage* image = XGetImage(m_state->display, m_state->root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    std::vector<std::uint8_t> out;
    if (!image)
        return out;
    out.reserve(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y); // depth 24 TrueColor: 0xRRGGBB
            // The narrowing casts keep the low byte: 0x336699 gives 0x33, then 0x66, then 0x99.
            out.push_back(std::uint8_t(pixel >> 16));
            out.push_back(std::uint8_t(pixel >> 8));
            out.push_back(std::uint8_t(pixel));
            out.push_back(255);
        }
    }
    XDestroyImage(image);
    return out;
}

void XDisplay::fillRect(int x, int y, int w, int h, std::uint32_t rgb)
{
    GC gc = XCreateGC(m_state->display, m_state->root, 0, nullptr);
    XSetForeground(m_state->display, gc, rgb);
    // By default drawing on a window is clipped by its children; this mode paints over them too.
    XSetSubwindowMode(m_state->display, gc, IncludeInferiors);
    XFillRectangle(m_state->display, m_state->root, gc, x, y, unsigned(w), unsigned(h));
    XFreeGC(m_state->display, gc);
    // Waits until the server has handled the requests, so the rectangle is drawn when this
    // returns.
    XSync(m_state->display, False);
}

void XDisplay::logInput()
{
    XSelectInput(m_state->display, m_state->root, KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask);
    XSync(m_state->display, False);
}

QStringList XDisplay::inputLog()
{
    Display* display = m_state->display;
    // XNextEvent blocks on an empty queue, so it is called only while XPending reports events.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keysym);
            // Level 0 names the key, not the character: "a" for A, so the
            // shifted keysym is looked up too.
            const KeySym shifted = XLookupKeysym(&event.xkey, 1);
            // With Shift held, the A key logs "KeyPress a/A"; without it, "KeyPress a".
            QString text = QString::fromLatin1(event.type == KeyPress ? "KeyPress " : "KeyRelease ") + QString::fromLatin1(name ? name : "?");
            if (shifted != NoSymbol && shifted != keysym && (event.xkey.state & ShiftMask))
                text += QLatin1Char('/') + QString::fromLatin1(XKeysymToString(shifted));
            m_log.append(text);
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            m_log.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(QLatin1String(event.type == ButtonPress ? "ButtonPress" : "ButtonRelease"))
                             .arg(event.xbutton.button)
                             .arg(event.xbutton.x_root)
                             .arg(event.xbutton.y_root));
        }
    }
    // The log is never cleared, so each call returns the earlier entries as well.
    return m_log;
}

} // namespace zrv::app::testing
