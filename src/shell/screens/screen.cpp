/*
 * Default behaviour shared by every screen: keys become commands sent to the app, an unplugged pad
 * is printed on standard output, and freed heap pages are returned to the system.
 */
#include "shell/screens/screen.h"

#include "input/keyboard.h"
#include "shell/app.h"

#include <malloc.h>

#include <cstdio>

void Screen::key(unsigned char key)
{
    app.command(keyCommand(key));
}

void Screen::specialKey(int key)
{
    Command c;
    // Keys with no command mapped are dropped.
    if (specialKeyCommand(key, c))
        app.command(c);
}

void Screen::padUnplugged(const std::string& name, bool)
{
    std::printf("gamepad: %s unplugged\n", name.c_str());
}

void returnFreedPages()
{
    malloc_trim(0);
}
