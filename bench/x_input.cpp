/*
 * Presses keys and moves the pointer by faking X input events. The one display connection opened
 * in the constructor carries them all until the destructor closes it. Text passes through key(),
 * which looks names up with keycode(), and the queued events go out together in flush().
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace bench {

XInput::XInput()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        std::fprintf(stderr, "cannot open the X display \"%s\"\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        std::exit(1);
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // The four numbers must be given somewhere to go, but only the extension's presence matters
    // here.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTest extension\n");
        std::exit(1);
    }
}

XInput::~XInput()
{
    XCloseDisplay(m_display);
}

void XInput::flush()
{
    XFlush(m_display);
}

unsigned XInput::keycode(const char* name) const
{
    const KeySym symbol = XStringToKeysym(name);
    // An unknown name and a symbol missing from the keyboard both give 0, so one check covers
    // them.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
    if (code == 0) {
        std::fprintf(stderr, "the keyboard has no key \"%s\"\n", name);
        std::exit(1);
    }
    return code;
}

void XInput::moveTo(int x, int y)
{
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    flush();
}

void XInput::click(int button)
{
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    flush();
}

void XInput::key(const char* name, std::initializer_list<const char*> modifiers)
{
    for (const char* modifier : modifiers)
        XTestFakeKeyEvent(m_display, keycode(modifier), True, CurrentTime);
    const unsigned code = keycode(name);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    // Released in reverse order: Control_L, Shift_L go down, then Shift_L, Control_L come up.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        XTestFakeKeyEvent(m_display, keycode(*it), False, CurrentTime);
    flush();
}

int XInput::type(const std::string& text)
{
    for (const char c : text) {
        const char plain[2] = {c, 0};
        // X names punctuation by word, so "a-1" presses a, minus, 1.
        key(c == '-' ? "minus" : c == '.' ? "period" : c == ' ' ? "space" : plain);
    }
    return int(text.size());
}

}  // namespace bench
