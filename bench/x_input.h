#pragma once

#include <initializer_list>
#include <string>

struct _XDisplay;

namespace bench {

// Keys and pointer buttons pressed through the X server with the XTest extension, over a
// connection of its own to $DISPLAY: the server delivers them to the window under the
// pointer or with the keyboard focus, and the program reads them from its own connection
// as it reads a user's. Kept apart from the Qt code because the X headers define names
// (KeyPress, Expose, None, …) that clash with Qt's.
//
// Each call sends its events and flushes them to the server before it returns.
class XInput {
public:
    XInput();  // exits with a message when there is no display or no XTest
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // Moves the pointer to a point of the screen.
    void moveTo(int x, int y);
    // Presses and releases a button (1 left, 3 right) where the pointer is.
    void click(int button = 1);
    // Presses a key, named as X names it ("Tab", "Return", "z", "BackSpace"), with the
    // modifier keys ("Control_L", "Shift_L", "Alt_L") held down around it.
    void key(const char* name, std::initializer_list<const char*> modifiers = {});
    // Types plain text: lower-case letters, digits, '-', '.', ' '. Returns the keys pressed.
    int type(const std::string& text);

private:
    unsigned keycode(const char* name) const;
    void flush();

    _XDisplay* m_display = nullptr;
};

}  // namespace bench
