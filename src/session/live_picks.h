#pragma once
#include "session/session.h"

// The picks of a live game: a selection pass over the session's frame at
// the plan point, in the window's pixels through the layout, so a pick is
// made at the same place on the plan at every size.
class LivePicks : public Picks {
public:
    explicit LivePicks(Session& session) : session(session) {}
    int pickAt(int planX, int planY) override;
    int pickInMainView(int planX, int planY, Vector& touch, bool& touched) override;

private:
    Session& session;
};
