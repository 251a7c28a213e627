#pragma once

class WorldEvents;

// The world's events as the player gets them: heard through the sound, and
// the ship's knocks felt through the pads that rumble. The listener a game's
// World reports to.
WorldEvents* playerEvents();
