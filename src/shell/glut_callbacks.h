#pragma once

class App;

// The one file of GLUT callbacks: each finds the app through the window's
// own data (GLUT's callbacks carry none) and hands it the event.
void connectGlutCallbacks(App& app);
