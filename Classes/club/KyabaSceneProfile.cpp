/*
 * Opens the two popups of the club: a hostess's profile card, and the notice for a shop the
 * player's level does not reach. showProfile fetches the record, checks the shop's level and
 * either hands over to the notice or fills the card from top to bottom. The record is released on
 * each way out, and the button handlers carry no pointer to it, just her number. Entering stores
 * that number for the floor and then fades to it.
 */
#include <string>
#include <vector>

#include "club/KyabaScene.h"
#include "data/HandOver.h"
#include "data/ItemData.h"
#include "data/KyabaData.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/Screens.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/Gauge.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

namespace {

// y of a piece `gap` points below the one centred at y with height h.
float below(float y, float h, float ownHeight, float gap = 5) { return y - h / 2 - ownHeight / 2 - gap; }

}  // namespace

void KyabaScene::showProfile(int no) {
    Node* board = backdrop();
    // Looked up only when there is a backdrop, so the early return below has nothing to release.
    KyabaData* girl = board ? Util::getKyabaData(no) : nullptr;
    if (!girl) return;
    // The record's getLevel is used as a shop number here; shopLevel turns it into the level the
    // player needs.
    if (!LevelGate::isOpen(LevelGate::shopLevel(girl->getLevel()))) {
        showNotEnterAndClose(girl->getLevel());
        girl->release();
        return;
    }

    Popup* card = Popup::placeOn(board, kZPopup, kTagPopup, 1.7f, 1.8f, kTagPanel);
    if (!card) {
        girl->release();
        return;
    }
    Node* panel = card->panel();
    const Size ps = card->panelSize();
    const Color4B black = Color4B::BLACK;

    Sprite* picture = PopupParts::partSprite("kyabajou" + std::to_string(no) + ".png");
    const Size pic = picture->getContentSize();
    picture->setPosition(Vec2(ps.width / 3 - 20, ps.height - pic.height / 2 - 10));
    panel->addChild(picture, 1);

    Label* name = GameLabel::wrapped(girl->getName(), 18, black, TextHAlignment::LEFT, ps.width / 2);
    // The full label height is subtracted, not half: a name 20 high is centred 30 below the
    // panel's top, which leaves 20 points free above it.
    name->setPosition(Vec2(ps.width * 3 / 4, ps.height - name->getContentSize().height - 10));
    panel->addChild(name, 1, kTagName);
    Label* above = name;
    for (const auto& [textNo, value] : std::vector<std::pair<int, std::string>>{
             {8, girl->getBlood()}, {9, girl->getZensyoku()}, {10, girl->getSeikaku()}}) {
        Label* line = GameLabel::wrapped(texts().format(textNo, {value}), 14, black, TextHAlignment::LEFT,
                                         ps.width / 2);
        line->setPosition(Vec2(name->getPositionX(), below(above->getPositionY(), above->getContentSize().height,
                                                         line->getContentSize().height)));
        panel->addChild(line, 1);
        above = line;
    }

    // Each further piece is centred a few points below the one before it.
    float y = picture->getPositionY() - pic.height / 2 - 5;
    // Zero, because y starts at an edge and not at the centre of a piece. The comment's top
    // therefore ends up 10 points below the picture: 5 from y and 5 from its own gap.
    float h = 0;
    // Moves y and h on with each call, so the order of the calls is the order on the card, and a
    // piece inserted between two others pushes the later ones down.
    auto stack = [&](Node* piece, float gap, int tag) {
        const float ph = piece->getContentSize().height;
        y = below(y, h, ph, gap);
        h = ph;
        piece->setPosition(Vec2(ps.width / 2, y));
        panel->addChild(piece, 1, tag);
    };
    auto centred = [&](const std::string& text, float size) {
        return GameLabel::create(text, size, black, TextHAlignment::CENTER);
    };
    stack(centred(girl->getComment(), 14), 5, -1);
    stack(PopupParts::partSprite("kyabasen.png"), 5, -1);
    Util::initKyabaData(no);
    stack(centred(texts().format(11, {Util::getKyabaManzokuLevel(no)}), 14), 5, kTagLevelLine);

    Sprite* gauge = Gauge::create(kTagGaugeBar);
    stack(gauge, 0, kTagGauge);
    const int rate = Util::getKyabaManzokuRate(no);
    engine::log("mitsugi_rate => %d", rate);
    // The rate is a percentage of the gauge's width: 35 on a gauge 200 wide gives a bar of 70. At
    // zero or below the bar is taken out instead of being drawn with no width.
    if (rate > 0) Gauge::setWidth(gauge, kTagGaugeBar, gauge->getContentSize().width * rate / 100);
    else gauge->removeChildByTag(kTagGaugeBar);

    // A hostess whose item has no record names none.
    ItemData* item = Util::getItemData(girl->getItemNo());
    stack(centred(texts().format(12, {item ? item->getName() : std::string()}), 14), 5, kTagItemLine);
    if (item) item->release();
    stack(PopupParts::partSprite("kyabasen.png"), 5, -1);
    stack(centred(text(13), 16), 5, -1);
    // Her last use was the item number above; the handlers below need no record.
    girl->release();

    Popup::Button enter = Popup::tapButton("button1.png", kTagEnter, [no] { HandOver::setKyabaNo(no); });
    enter.keepsCover = true;
    // The card stays, out of sight, until the floor has faded in.
    enter.afterClose = [this] {
        Node* b = backdrop();
        // The fade starts only while the card is still on the backdrop; if the backdrop was
        // cleared in the meantime, the screen stays.
        if (b && b->getChildByTag(kTagPopup)) Screens::fadeTo(Screens::Kind::KyabaFloor, 2.5f);
    };
    card->addButtonRow({enter, Popup::tapButton("button2.png", kTagClose)}, PopupParts::frameHeight("button4.png"),
                       20, kTagCardMenu);
    card->slideIn();
}

// Serves both showList and showProfile. The last bracketed part of text 14 is the part that gets
// marked.
void KyabaScene::showNotEnterAndClose(int shop) {
    Node* board = backdrop();
    if (!board) return;
    LevelGate::Spec spec;
    spec.host = board;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.widthFactor = 1.6f;
    spec.format = text(14);
    spec.level = LevelGate::shopLevel(shop);
    spec.mark = LevelGate::Mark::LastBracketed;
    spec.messageHeightShare = 0.5f;
    spec.buttonY = PopupParts::frameHeight("button4.png");
    LevelGate::showClosed(spec);
}
