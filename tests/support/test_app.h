// The game's app in a GL test: started in the test's window with no sound,
// no settings file and no best scores (pads only when asked), fed the events
// GLUT would give it, its idle loop run by hand.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/app.h"
#include "shell/screens/play.h"
#include "shell/screens/screen.h"

#include "test_game.h"

struct TestApp {
    explicit TestApp(bool pads = false, unsigned seed = 1, const std::string& settingsPath = "", bool muted = false,
                     std::optional<bool> fullScreen = std::nullopt, bool sound = false)
    {
        app.settings.start(settingsPath, false, muted, fullScreen);
        AppStart how;
        how.sound = sound;
        how.pads = pads;
        how.seed = seed;
        app.start(how);
    }
    // `world`, `ship` and `radar` stand for the test's own game again, if any.
    ~TestApp() { useGameOf(test_game::current().session.get()); }

    // The game being played, under whatever is on top of it; null for none.
    PlayScreen* play() const
    {
        for (std::size_t i = app.depth(); i-- > 0;)
            if (auto* p = dynamic_cast<PlayScreen*>(&app.screen(i)))
                return p;
        return nullptr;
    }
    // 'e' (0) or 'j' (1) on the title pages or at game over: the new game
    // becomes the one `world`, `ship` and `radar` stand for.
    Session& startGame(int variant)
    {
        app.startGame(variant);
        useGameOf(&play()->session());
        return play()->session();
    }
    // A key as GLUT gives it; a game it starts becomes the current one.
    void key(unsigned char k)
    {
        app.key(k);
        useGameOf(play() ? &play()->session() : nullptr);
    }
    template <typename S>
    S* topIs() const
    {
        return dynamic_cast<S*>(&app.top());
    }

    App app;
};
