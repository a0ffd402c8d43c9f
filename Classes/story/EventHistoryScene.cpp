/*
 * Turns the event records and their done flags into two views: a panel with the completion
 * percentage and ten level buttons, and a popup listing one level's episodes. init loads the
 * sprite sheet and texts first, then lays the panel out from the title bar downwards. Tapping a
 * level button pulses it and then calls showHistoryPopup, which reads the episodes and done flags
 * afresh. Both views get their episodes from episodesOf. Popups open on panel_, so init must have
 * run before one is shown.
 */
#include "story/EventHistoryScene.h"

#include <cstdio>
#include <vector>

#include "data/EventData.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/HouseTap.h"
#include "shell/parts/ScreenFrame.h"
#include "shell/parts/GameLabel.h"

using namespace engine;
using namespace PopupParts;

namespace {

const char* const kSheet = "ending1.plist";
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

std::string levelFrame(int level) {
    // The name has 32 fixed characters; the longest int adds 11 and the terminator 1, so 44 of the
    // 48 bytes are the most it can need.
    char name[48];
    std::snprintf(name, sizeof name, "button_honjitsunooyaji_level%d.png", level);
    return name;
}

// The level's episodes in episode order, as (number, name).
std::vector<std::pair<int, std::string>> episodesOf(int level) {
    std::vector<std::pair<int, std::string>> out;
    for (EventData* record : Util::getEventDataArray(level)) {
        // adoptRef takes over the reference that comes with the raw pointer, so the record is
        // released at the end of this pass. Just the number and name are kept in the result.
        RefPtr<EventData> event = adoptRef(record);
        out.emplace_back(event->getEpisodeNo(), event->getEpisode());
    }
    return out;
}

}  // namespace

Scene* EventHistoryScene::createScene() { return createSceneWith<EventHistoryScene>(); }

EventHistoryScene* EventHistoryScene::create() { return createNode<EventHistoryScene>(); }

// Walks levels 1 to 10 and counts each listed episode once in total, and in done when its flag is
// set. Done flags for episodes missing from the data therefore don't count.
int EventHistoryScene::completionPercent() {
    int done = 0, total = 0;
    for (int level = 1; level <= 10; ++level) {
        for (const auto& episode : episodesOf(level)) {
            ++total;
            if (Util::isEventDone(level, episode.first)) ++done;
        }
    }
    // Without this return an empty data set would divide zero by zero and cast the result to int.
    if (total == 0) return 0;
    // The cast drops the fraction: 7 of 40 gives 17.5 and shows as 17.
    return static_cast<int>(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
}

bool EventHistoryScene::init() {
    if (!GameScreen::init()) return false;
    // Must come before the pictures below, which are looked up by sprite frame name; onExit
    // unloads the same sheet.
    Util::loadSpriteFrame({kSheet});
    loadTexts("eventhistorytext");
    panel_ = ScreenFrame::build(this, text(1), 20, {});
    const Size ps = panel_->getContentSize();

    // The layout starts at the lower edge of the title bar, or at the panel's top edge when there
    // is no bar.
    float top = ps.height;
    if (Node* bar = panel_->getChildByTag(ScreenFrame::kTagTitleBar))
        top = bar->getPositionY() - bar->getContentSize().height / 2;
    // Stays at top when the completion label can't be made, so the rows move up into its place.
    float labelBottom = top;
    if (Label* completion = GameLabel::create(texts().format(2, {completionPercent()}), 23, kWhite)) {
        const float h = completion->getContentSize().height;
        completion->setPosition(Vec2(ps.width / 2, top - h / 2));
        panel_->addChild(completion, 1, kTagCompletion);
        labelBottom = top - h;
    }

    // Five rows of two, level 10 and 9 at the top, the higher level on the left.
    for (int row = 1; row <= 5; ++row) {
        std::vector<MenuItem*> buttons;
        // Row 1 gives levels 10 and 9, row 5 gives 2 and 1.
        for (int level : {12 - 2 * row, 11 - 2 * row}) {
            MenuItemSprite* button = tintedButton(levelFrame(level), [this, level](Ref* item) {
                HouseTap::pulseTap(static_cast<MenuItem*>(item), [this, level] { showHistoryPopup(level); });
            });
            if (!button) {
                engine::log("picture missing => %s", levelFrame(level).c_str());
                // A level without a picture is left out, and its row is then aligned with the one
                // button that remains.
                continue;
            }
            button->setTag(level);
            buttons.push_back(button);
        }
        // front() below needs at least one button, so a row that lost both is skipped. Its space
        // stays free because positions depend on the row number.
        if (buttons.empty()) continue;
        Menu* menu = Menu::createWithArray(buttons);
        menu->alignItemsHorizontallyWithPadding(20);
        const float h = buttons.front()->getContentSize().height;
        // Rows are h + 20 apart. With buttons 100 high the centres lie 110, 230 and 350 below
        // labelBottom, which leaves a gap of 20 between rows.
        menu->setPosition(Vec2(ps.width / 2, labelBottom - row * (h + 20) + 10));
        panel_->addChild(menu, 1, kTagLevelMenu);
    }

    ScreenFrame::addBackMenu(panel_, HouseTap::backButton(this, "button4.png", {}, 1000, -1, false),
                             ScreenFrame::kTagBackMenu);
    return true;
}

void EventHistoryScene::onExit() {
    Util::unloadSpriteFrame({kSheet});
    GameScreen::onExit();
}

void EventHistoryScene::showHistoryPopup(int level) {
    Popup* shown = Popup::openOn(panel_, ScreenFrame::kZPopup, ScreenFrame::kTagPopup, 1.7f, 1.7f);
    if (!shown) return;
    Node* popup = shown->panel();
    const Size ps = popup->getContentSize();

    float pictureY = ps.height - 10;
    if (Sprite* picture = Sprite::createWithSpriteFrameName(levelFrame(level))) {
        pictureY = ps.height - 10 - picture->getContentSize().height / 2;
        picture->setPosition(Vec2(ps.width / 2, pictureY));
        popup->addChild(picture, 1, kTagLevelPicture);
    }

    // One row per episode below the level picture; the list runs on past the popup's lower edge.
    float rowY = static_cast<float>(static_cast<int>(pictureY - 10));
    int index = 0;
    for (const auto& [episodeNo, name] : episodesOf(level)) {
        Sprite* frame = Sprite::createWithSpriteFrameName("stamp1.png");
        if (!frame) {
            engine::log("picture missing => %s", "stamp1.png");
            // Every row uses this same frame picture, so the list ends here instead of logging
            // once per episode.
            break;
        }
        const Size fs = frame->getContentSize();
        rowY -= fs.height + 10;
        frame->setPosition(Vec2(20 + fs.width / 2, rowY));
        // Frames count up from 100 and labels from 200, so the two tag ranges stay apart for up to
        // 100 episodes.
        popup->addChild(frame, 1, kTagStampFrame + index);
        if (Label* label = GameLabel::create(name, 16, kBlack)) {
            label->setMaxLineWidth(ps.width - 75);
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(Vec2(20 + fs.width + 10, rowY));
            popup->addChild(label, 1, kTagStampLabel + index);
        }
        if (Util::isEventDone(level, episodeNo)) {
            if (Sprite* stamp = Sprite::createWithSpriteFrameName("stamp2.png")) {
                stamp->setPosition(Vec2(fs.width / 2, fs.height / 2));
                stamp->setScale(3);
                // Hidden during the wait, or the stamp would be seen at triple size. It appears at
                // 0.75 s, shrinks to 0.7 and settles at full size at 1.25 s; the rows share these
                // times, so the stamps land together.
                stamp->setVisible(false);
                frame->addChild(stamp, 1, kTagStamp);
                stamp->runAction(Sequence::create(DelayTime::create(0.75f), Show::create(),
                                                  ScaleTo::create(0.25f, 0.7f), ScaleTo::create(0.25f, 1.0f)));
            }
        }
        ++index;
    }

    shown->addButtonRow({Popup::tapButton("button4.png", 1)}, 30, 20, kTagCloseMenu);
}
