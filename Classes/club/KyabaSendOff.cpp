/*
 * Runs the farewell on the floor scene and stands presents around the table. fadeOmiokuriMovie
 * fades through black to an enlarged picture of the hostess that pans; the end of the pan or the
 * skip button then leads through fadeOmiokuri to the still picture, with a message panel and a
 * return button. Both changes use fadeThrough, which calls the next screen's method while the
 * black picture hides the swap, and both screens begin by emptying the floor. Presents take a
 * separate path: setGoods gets the spot from placeOnTable and needs the table to be on the floor.
 */
#include "club/KyabaFloorScene.h"
#include "data/KyabaData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/LabelRPG.h"
#include "shell/ModalLayer.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

// Where a present stands by the table: its z, and its centre from the floor's size (W, H), the
// table's centre and size, and the present's own size.
struct Placing {
    int z;
    Vec2 at;
    // Flipped left to right; among the places below, present 19 alone asks for it.
    bool mirrored;
};

// B is the table's bottom edge, and most places hang from it or from a side of the floor. With the
// table at y 200 and 100 high, B is 150; present 1, 60 wide and 80 high, gets the centre (30,
// 190), so it touches the left side and its foot is on B. Numbers outside 1 to 27 return false and
// leave out as it was.
bool placeOnTable(int no, const Size& floor, const Vec2& table, const Size& tableSize, const Size& own, Placing& out) {
    const float W = floor.width, H = floor.height;
    const float Tx = table.x, Ty = table.y, Tw = tableSize.width, Th = tableSize.height;
    const float B = Ty - Th / 2;
    const float w = own.width, h = own.height;
    switch (no) {
        case 1: case 10: out = {10, {w / 2, B + h / 2}, false}; return true;
        // The top edge ends ten above B: with B 150 and h 40 the centre is 140 and the top 160.
        case 2: case 16: case 20: out = {13, {w / 2, B - h / 2 + 10}, false}; return true;
        case 3: case 18: out = {3, {W - w / 2 - 10, H / 2 + h / 2 - 60}, false}; return true;
        case 4: case 14: out = {4, {W - w / 2 - 20, H / 2 + h / 2 - 60}, false}; return true;
        case 5: out = {12, {W - w / 2, B + h / 2}, false}; return true;
        case 6: case 12: out = {14, {W - w / 2, B - h - 10}, false}; return true;
        case 7: case 17: out = {13, {Tx, Ty - h / 2}, false}; return true;
        case 8: out = {14, {w / 2, B - h * 1.3f}, false}; return true;
        case 9: out = {13, {W - w / 2 - 10, B - h / 2 + 10}, false}; return true;
        case 11: out = {14, {Tx + Tw / 2, B - h / 3}, false}; return true;
        case 13: out = {13, {W - w / 2 - 5, B - h / 2 + 55}, false}; return true;
        case 15: out = {12, {W - w / 2, B + h / 2 + 50}, false}; return true;
        case 19: out = {2, {W / 2 + 30, H / 2 + h / 3}, true}; return true;
        case 21: out = {13, {W - w / 2, B + h / 8}, false}; return true;
        case 22: out = {14, {w / 1.5f, B}, false}; return true;
        case 23: out = {7, {W - w / 2, Ty + Th / 2 + h / 2}, false}; return true;
        case 24: out = {3, {W - w / 2 - 10, H / 2 + 40}, false}; return true;
        case 25: out = {13, {Tx + w / 2, B + 20}, false}; return true;
        case 26: out = {4, {W / 2 - 10, H / 2 + 5}, false}; return true;
        case 27: out = {14, {W - w / 2, B - h}, false}; return true;
        default: return false;
    }
}

}  // namespace

void KyabaFloorScene::fadeOmiokuriMovie() {
    // The cover stays until showOmiokuriMovie removes it, so its tag also marks a farewell already
    // under way and a second tap does nothing.
    if (getChildByTag(kTagSendOffCover)) return;
    // From this tap on nothing reaches the floor until the film stands.
    ModalLayer* cover = ModalLayer::create();
    cover->setBackgroundOpacity(0);
    addChild(cover, kZAboveHeader, kTagSendOffCover);
    fadeThrough(&KyabaFloorScene::showOmiokuriMovie);
}

void KyabaFloorScene::fadeOmiokuri() {
    // The skip and the pan's end both lead here; the second fade runs once.
    if (secondFadeStarted_) return;
    // The skip button remains on the floor until showOmiokuri clears it, so it can still be tapped
    // while this fade darkens.
    secondFadeStarted_ = true;
    fadeThrough(&KyabaFloorScene::showOmiokuri);
}

// Waits 0.5 s, darkens for 0.75 s, calls middle at 1.25 s under full black, then clears for 0.75 s
// and removes itself. The black picture is a child of the scene and runs its own actions. That is
// why it survives clearFloor, which empties the floor and stops the scene's actions in the midst
// of this sequence.
void KyabaFloorScene::fadeThrough(void (KyabaFloorScene::*middle)()) {
    const Size vis = visibleSize();
    Sprite* black = PopupParts::pictureSprite("black.png");
    black->setPosition(Vec2(vis.width / 2, vis.height / 2));
    black->setOpacity(0);
    addChild(black, kZAboveHeader, kTagFade);
    black->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.75f),
                                      CallFunc::create([this, middle] { (this->*middle)(); }), FadeOut::create(0.75f),
                                      RemoveSelf::create(), nullptr));
}

// The scene's own actions must stop too: sequences such as those of showThanks run on the scene,
// not on the floor, and would otherwise go on to open popups on the emptied floor.
void KyabaFloorScene::clearFloor(Node* floor) {
    floor->removeAllChildren();
    stopAllActions();
    if (auto* picture = dynamic_cast<Sprite*>(floor)) Util::replaceSpriteImage(picture, "kyababg_album.png");
}

void KyabaFloorScene::addPetals(Node* floor) {
    const Size fs = floor->getContentSize();
    ParticleBurst::play(floor, "sakura_1.plist", Vec2(fs.width / 2, fs.height / 2), 6);
    ParticleBurst::play(floor, "sakura_2.plist", Vec2(fs.width / 2, fs.height / 2), 9);
}

void KyabaFloorScene::showOmiokuriMovie() {
    Node* floor = this->floor();
    if (!floor) return;
    removeChildByTag(kTagSendOffCover);
    if (Node* header = getChildByTag(kTagHeader)) header->setVisible(false);
    clearFloor(floor);
    // Read after clearFloor has changed the picture, so the layout follows the size the floor has
    // now.
    const Size fs = floor->getContentSize();

    Sprite* film = PopupParts::pictureSprite(named("kyabajou%d_4.png", kyaba_->getNo()));
    film->setScale(2.5f);
    // The content size does not include the scale, so it is multiplied here: a picture 200 wide
    // counts as 500.
    const float w = film->getContentSize().width * 2.5f;
    const float h = film->getContentSize().height * 2.5f;
    // On a screen higher than 480 the picture starts 50 higher; sideways pans keep that height to
    // the end.
    const float offset = visibleSize().height > 480 ? 50.0f : 0.0f;
    Vec2 start, end;
    switch (kyaba_->getNo()) {
        case 3:
            // With a floor 320 wide and w 600 the centre goes from 310 to 20, so the pan stops
            // when the picture's right edge meets the floor's.
            start = Vec2(fs.width / 2 + w / 4, h / 2 + offset);
            end = Vec2(fs.width - w / 2, start.y);
            break;
        case 5:
        case 7:
            // Starts wholly outside the left side and slides in until its left edge meets the
            // floor's: with w 600, from -300 to 300.
            start = Vec2(-w / 2, fs.height / 2 + offset);
            end = Vec2(w / 2, start.y);
            break;
        default:
            // The picture sinks, so the view climbs from its foot to its top. With a floor 568
            // high, h 1000 and offset 50, y goes from 550 to 68, where the top edges meet.
            start = Vec2(fs.width / 2, h / 2 + offset);
            end = Vec2(start.x, fs.height - h / 2);
            break;
    }
    film->setPosition(start);
    floor->addChild(film, kZHostess, kTagFilm);
    // Without a skip the second fade begins after 5 s: 0.75 waiting, 3.75 moving, 0.5 resting.
    film->runAction(Sequence::create(DelayTime::create(0.75f), MoveTo::create(3.75f, end), DelayTime::create(0.5f),
                                     CallFunc::create([this] { fadeOmiokuri(); }), nullptr));
    addPetals(floor);

    Node* skip = buttonMenu("button8.png",
                            [this] {
                                Node* f = this->floor();
                                // Stopping the film freezes the pan where it is and drops its
                                // closing callback. It is looked up by tag at the tap, not held as
                                // a pointer.
                                if (Node* picture = f ? f->getChildByTag(kTagFilm) : nullptr) picture->stopAllActions();
                                fadeOmiokuri();
                            },
                            true);
    skip->setPosition(Vec2(fs.width / 2, 90));
    floor->addChild(skip, 9, kTagSkipMenu);
}

void KyabaFloorScene::showOmiokuri() {
    Node* floor = this->floor();
    if (!floor) return;
    Node* header = getChildByTag(kTagHeader);
    if (header) header->setVisible(true);
    clearFloor(floor);
    const Size fs = floor->getContentSize();

    Sprite* picture = PopupParts::pictureSprite(named("kyabajou%d_4.png", kyaba_->getNo()));
    picture->setPosition(Vec2(fs.width / 2, fs.height / 2 - 5));
    floor->addChild(picture, kZHostess);

    Node* panel = slicedPanel("ending_pop.png");
    const Size own = panel->getContentSize();
    // Placed by the full height before the next line cuts it to two fifths. With a floor 568 high
    // and a panel of 100, the centre is at 164 and the height becomes 40.
    panel->setPosition(Vec2(fs.width / 2, fs.height / 2 - own.height * 1.2f));
    panel->setContentSize(Size(own.width, own.height / 2.5f));
    panel->setVisible(false);
    floor->addChild(panel, kZBalloon, kTagMessagePanel);
    addPetals(floor);

    Node* back = buttonMenu("button_return.png", [this] { leaveFloor(); }, true);
    const Size bs = back->getContentSize();
    // The spot, ten from the left and ten under the header, is worked out on the screen and then
    // turned into the floor's coordinates, because the button is the floor's child.
    back->setPosition(floor->convertToNodeSpace(
        Vec2(bs.width / 2 + 10, ScreenFrame::headerBottom(header) - 10 - bs.height / 2)));
    floor->addChild(back, kZGauge, kTagReturnMenu);

    // Copied into the callback, which runs 1.5 s later when this method has long returned. The
    // panel pointer holds because the action runs on the panel itself.
    const std::string message = text(8);
    panel->runAction(Sequence::create(DelayTime::create(1.5f), Show::create(), CallFunc::create([panel, message] {
                                          const Size ps = panel->getContentSize();
                                          LabelRPG* label = LabelRPG::createWithTTF(TTFConfig(GameLabel::kFontFile, 16),
                                                                                    message, TextHAlignment::LEFT, 0);
                                          if (!label) return;
                                          label->setOriginalPosition(Vec2(0, ps.height));
                                          label->setDimensions(ps.width - 20, ps.height - 10);
                                          label->setTextColor(Color4B::BLACK);
                                          panel->addChild(label);
                                          label->setStringWithRunText(message, 0.05f);
                                      }),
                                      nullptr));
}

// Does nothing for a number out of range, a present already standing, a missing table or a missing
// frame, so it may be called again for the same present. The tag, kTagGoodsBase plus the number,
// is what tells that it is there.
void KyabaFloorScene::setGoods(int no) {
    Node* floor = this->floor();
    if (!floor || no < 1 || no > 27 || floor->getChildByTag(kTagGoodsBase + no)) return;
    Node* table = floor->getChildByTag(kTagTable);
    if (!table) return;
    Sprite* present = Sprite::createWithSpriteFrameName(named("kyaba_goods_%d_big.png", no));
    if (!present) return;
    Placing placing{};
    if (!placeOnTable(no, floor->getContentSize(), table->getPosition(), table->getContentSize(),
                      present->getContentSize(), placing))
        return;
    present->setPosition(placing.at);
    present->setFlippedX(placing.mirrored);
    floor->addChild(present, placing.z, kTagGoodsBase + no);
}
