#pragma once

// Installs what the lower layers call upward through hooks: the table of screen factories behind
// Screens::create, and the story screens' way into an episode event behind
// Util::showEventEpisode. Called once at start, before the first screen.
void installAppHooks();
