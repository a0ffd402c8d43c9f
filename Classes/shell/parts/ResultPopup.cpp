/*
 * Shows the outcome of a game: a banner, lines of text stacked below it and a column of choices.
 * open builds the panel, settles the payout and sound if asked, and starts the fireworks once the
 * panel is in place. The caller then adds lines from the top down, since each one starts where
 * stackBottom_ left off, and the choices last. A tapped choice goes through choose, which either
 * writes a refusal into the note or closes the popup and continues.
 */
#include "shell/parts/ResultPopup.h"

#include "data/MoneyCredit.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/CaptionButton.h"
#include "shell/parts/ParticleBurst.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

}  // namespace

ResultPopup* ResultPopup::open(const Spec& spec) {
    if (!spec.host) return nullptr;
    auto* popup = new ResultPopup();
    // The popup is not autoreleased yet, so a failed setup has to delete it by hand.
    if (!popup->initWithPanel(spec.widthFactor, spec.heightFactor, "popup.png", spec.panelTag, false)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    spec.host->addChild(popup, spec.z, spec.tag);

    Node* panel = popup->panel();
    const Size ps = popup->panelSize();
    Sprite* banner = PopupParts::partSprite(spec.won ? kWonBanner : kLostBanner);
    const float bh = banner->getContentSize().height;
    // On a panel 300 high with bannerBelowTop 10 and a banner 40 high, a hanging banner is centred
    // at 270 and the stack starts at 250; otherwise the centre is 290 and the stack starts at 270.
    const float centre = ps.height - spec.bannerBelowTop - (spec.bannerHangs ? bh / 2 : 0);
    banner->setPosition(Vec2(ps.width / 2, centre));
    panel->addChild(banner, 10);
    popup->banner_ = banner;
    popup->stackBottom_ = centre - bh / 2;

    if (spec.settles) {
        // The payout is applied before the slide starts, so it does not depend on the animation
        // finishing. credited_ takes the amount that apply reports, not the payout asked for.
        if (spec.won) popup->credited_ = MoneyCredit::apply(spec.payout).credited;
        if (Util::isSE()) AudioEngine::getInstance()->playEffect(spec.won ? "win.mp3" : "lose.mp3");
    }
    const bool fireworks = spec.settles && spec.won && spec.fireworksHost;
    Node* screen = spec.fireworksHost;
    const int z = spec.fireworksZ;
    const bool opening = spec.openingRocket;
    // Plain copies are captured because spec is a reference and may be gone when the slide ends.
    auto arrived = [popup, fireworks, screen, z, opening] {
        if (fireworks) playFireworks(screen, z, popup->panel(), opening);
    };
    if (spec.slides) {
        popup->slideInTo(spec.y, arrived);
    } else {
        panel->setPosition(Vec2(panel->getPositionX(), spec.y));
        // Without a slide this runs before open returns, so the fireworks are under way before the
        // caller adds lines.
        arrived();
    }
    return popup;
}

void ResultPopup::playFireworks(Node* screen, int z, Node* clock, bool openingRocket) {
    if (!screen || !clock) return;
    // In a visible area of 320 by 480 the rockets start at (100, 240) and (240, 240) and burst at
    // (100, 440) and (240, 340).
    const Size v = Director::getInstance()->getVisibleSize();
    const Vec2 left(v.width / 2 - 60, v.height / 2);
    const Vec2 right(v.width / 2 + 80, v.height / 2);
    const Vec2 leftTop(left.x, left.y + 200);
    const Vec2 rightTop(right.x, right.y + 100);
    auto bursts = [screen, z](const Vec2& at) {
        ParticleBurst::play(screen, "fireworks2.plist", at, z);
        ParticleBurst::play(screen, "fireworks3.plist", at, z);
    };
    std::vector<FiniteTimeAction*> timeline;
    if (openingRocket) {
        timeline.push_back(
            CallFunc::create([=] { ParticleBurst::rocket(screen, "fireworks1.plist", left, leftTop, 0.4f, z); }));
        timeline.push_back(DelayTime::create(0.4f));
    }
    // With the opening rocket the bursts come at 0.4 and 0.6 seconds, without it at 0 and 0.2.
    timeline.push_back(CallFunc::create([=] {
        bursts(leftTop);
        ParticleBurst::rocket(screen, "fireworks1.plist", right, rightTop, 0.2f, z);
    }));
    timeline.push_back(DelayTime::create(0.2f));
    timeline.push_back(CallFunc::create([=] { bursts(rightTop); }));
    // The timeline runs on the clock node while the effects sit on the screen, so bursts already
    // started do not hang on the panel.
    clock->runAction(Sequence::create(timeline));
}

Label* ResultPopup::stackLine(const std::string& text, float size, const Color4B& color, float gap, int tag) {
    Label* label = addLine(text, size, Vec2::ZERO, color, tag);
    label->setAlignment(TextHAlignment::CENTER);
    const float h = label->getContentSize().height;
    // The height is known only once the label exists, so it is placed in a second step. With
    // stackBottom_ at 250, a gap of 10 and a height of 20, the centre is 230 and the next line
    // starts from 220.
    label->setPosition(Vec2(panelSize().width / 2, stackBottom_ - gap - h / 2));
    stackBottom_ -= gap + h;
    if (!first_) first_ = label;
    return label;
}

Label* ResultPopup::addNote(float gap, int tag) {
    const float width = first_ ? first_->getContentSize().width : 0.0f;
    Label* label = stackLine("", 16, kRed, gap, tag);
    // An empty note must not count as the first line, or a later note would take its width from
    // it.
    if (first_ == label) first_ = nullptr;
    label->setDimensions(width, 0);
    note_ = label;
    return label;
}

Menu* ResultPopup::addChoices(const std::vector<Choice>& choices, float y, float padding, int tag) {
    std::vector<MenuItem*> items;
    for (const Choice& choice : choices) {
        // A choice the player cannot afford is left out of the menu; a needsMoney of 0 or less
        // means no condition.
        if (choice.needsMoney > 0 && Util::getMoney() < choice.needsMoney) continue;
        MenuItemSprite* item = CaptionButton::create(kChoiceFrame, {choice.caption, 14, kBlue},
                                     [this, choice](Ref* sender) { choose(dynamic_cast<MenuItem*>(sender), choice); });
        if (choice.tag != -1) item->setTag(choice.tag);
        items.push_back(item);
    }
    Menu* menu = addItemRow(items, y, padding, tag);
    // addItemRow has built the menu as a row; this aligns the same items as a column.
    menu->alignItemsVerticallyWithPadding(padding);
    return menu;
}

void ResultPopup::choose(MenuItem* item, const Choice& choice) {
    // Taps during the closing slide are dropped, so a second choice cannot start.
    if (isClosing()) return;
    PopupParts::playTapSound();
    // Money is checked again because it may have changed since the menu was built. On a refusal
    // the popup stays open and the button enabled, so another choice can still be made.
    if (choice.needsMoney > 0 && Util::getMoney() < choice.needsMoney) {
        if (note_) note_->setString(choice.refusal);
        return;
    }
    if (item) item->setEnabled(false);
    // choice lives in the button's callback, which can go away with the popup, so the continuation
    // is copied out before closing.
    const std::function<void()> then = choice.then;
    if (choice.keepsCover) closeKeepingCover(then);
    else close(then);
}
