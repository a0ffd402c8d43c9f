// The runner's view of the kabu table: the cards on it face up or down, and the two lines' first
// cards as targets while a line is chosen, a tap on which chooses it.
#include "ScreenView.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "kabu/KabuTest.h"

using namespace engine;

class KabuViewTest : public KabuTest {};

TEST_F(KabuViewTest, CardsAndTheLineChoiceTargets) {
    Util::setLevel(6);
    openKabu();
    enterFloor(2);
    scriptRand({3, 1, 5, 2});
    tapStake(KabuScene::kTagStake1);
    openingDeal();
    ScreenView view = describeScreen(Director::getInstance()->getRunningScene());
    EXPECT_NE(view.text.find("cards: line 1 [3] line 2 [5] dealer [down]"), std::string::npos) << view.text;
    const TapTarget* line2 = nullptr;
    for (const TapTarget& t : view.targets)
        if (t.name == "tap line 2 card") line2 = &t;
    ASSERT_NE(line2, nullptr) << view.text;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(0, line2->point);
    events->touchEnded(0, line2->point);
    EXPECT_EQ(kabu()->getUserSelectLine(), 2);

    // Once the deal starts the cards are no targets any more.
    scriptRand({2, 3});
    tapStart();
    advance(0.6);
    view = describeScreen(Director::getInstance()->getRunningScene());
    EXPECT_NE(view.text.find("cards: line 1 [3 2] line 2 [5] dealer [down]"), std::string::npos) << view.text;
    EXPECT_EQ(view.text.find("tap line"), std::string::npos);
}
