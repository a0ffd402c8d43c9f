#pragma once
#include <string>
#include <vector>

#include "data/BossMatch.h"
#include "engine/base/Types.h"

class BossBattleInfo;

namespace engine {
class Node;
class Sprite;
}

// The boss match's board, as the sumo series and the cho-han and kabu boss tables show it: a
// face window a side, a row of score stars under each, the faces reacting to a deal, and the end
// of the match handing over to the story player. Each game places the pieces itself; what
// differs between the games (positions, layers, tags, the star count, the rules of the end) comes
// in as parameters. A missing picture leaves an empty stand-in and one log line.
class BossBoard {
public:
    static constexpr const char* kStarLit = "star1.png";
    static constexpr const char* kStarDark = "star2.png";
    // The face's moods: as the window opens, after a won deal, after a lost one.
    static constexpr int kMoodStart = 1;
    static constexpr int kMoodWinner = 2;
    static constexpr int kMoodLoser = 3;
    static constexpr float kFadeToStory = 0.5f;

    // "wipe_oyaji%d_%d.png" of the life level, "wipe_boss%d_%d.png" of the boss.
    static std::string playerFace(int level, int mood);
    static std::string bossFace(int bossNo, int mood);

    struct Window {
        std::string background = "wipe_boss_bg.png";
        std::string face;
        std::string frame = "wipe_frame.png";
        engine::Vec2 centre;
        int z = 0;           // the background's; the face is one above, the frame two
        int faceTag = -1;
        float scale = 1.0f;  // of all three layers
    };
    // Adds the three layers to parent, centred together; returns the face (never null).
    static engine::Sprite* addWindow(engine::Node* parent, const Window& window);

    struct Stars {
        int count = 5;
        int wins = 0;        // the first `wins` stars are lit
        float centreX = 0;   // the row is centred here, the stars touching
        float topY = 0;      // the stars' top edge
        int z = 0;
        int firstTag = -1;   // star i gets firstTag + i (no tags when negative)
        float scale = 1.0f;
    };
    // Adds the row to parent, left to right; returns the stars.
    static std::vector<engine::Sprite*> addStars(engine::Node* parent, const Stars& stars);

    // Lights the side's next star: parent's star tagged firstTag + winsBefore shows the lit
    // picture at 0.75 scale, grows to 1.5 in 0.2 s and settles to 1.0 in 0.2 s. False when that
    // star is missing.
    static bool lightNextStar(engine::Node* parent, int firstTag, int winsBefore);

    // The faces after a deal: the winner's face shows mood 2, the loser's mood 3. Nothing
    // changes when either face is missing.
    static void changeFaces(engine::Sprite* playerFace, int level, engine::Sprite* bossFace, int bossNo,
                            bool playerWon);

    // The end of a deal's scoring: reads the record, counts the point, stores it and, when the
    // match is decided, ends it by the rules and (after delay seconds on screen's own clock)
    // replaces the running scene by the story player with a 0.5 s fade. Returns the outcome;
    // GoesOn (and nothing done) when there is no record.
    static BossMatch::Outcome scoreDeal(engine::Node* screen, bool playerWon, const BossMatch::Rules& rules,
                                        float delay = 0.0f);
    // The same for a record whose points are already counted (the sumo series checks it as the
    // bout ends and as the selection opens).
    static BossMatch::Outcome endIfDecided(engine::Node* screen, const BossMatch::Rules& rules, float delay = 0.0f);

    // The 0.5 s fade into the story player, after delay seconds on screen's clock (at once when 0).
    static void fadeToStory(engine::Node* screen, float delay = 0.0f);

private:
    static BossMatch::Outcome finish(engine::Node* screen, BossBattleInfo* record, const BossMatch::Rules& rules,
                                     float delay);
};
