// The table's side popups: the gate of a floor above the player's level, the help pages, the
// history of outcomes, the free retry of a lost deal while item 201 is active, and the boss
// match's faces after a deal.
#include <vector>

#include "casino/ChouhanScene.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/HelpPages.h"
#include "shell/parts/LevelGate.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

// Hangs panels on the table or the scene under fixed tags and lets their buttons decide how play
// goes on. The floor gate, help and history leave the deal's state alone, and the help is found
// again by its tag when a page is turned. The free retry stands between a lost roll and its
// settling: declining passes the code on to settleDeal, while accepting gives the deal back and
// sets the same floor up again. The boss faces are changed on sprites already on the table.
void ChouhanScene::showDoNotEnterAndClose(int floor) {
    Node* bg = table();
    if (!bg) return;
    LevelGate::Spec spec;
    spec.host = bg;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.format = m_text[24];
    spec.level = LevelGate::floorLevel(floor);
    LevelGate::showClosed(spec);
}

void ChouhanScene::openHelp() {
    Node* bg = table();
    // A second tap while the help is open ends here, before the sound, so panels do not pile up.
    if (!bg || bg->getChildByTag(kTagHelpModal)) return;
    PopupParts::playTapSound();
    std::vector<HelpPages::Page> pages(2);
    pages[0].text = m_text[32];
    pages[1].text = m_text[33];
    HelpPages* help = HelpPages::create(m_text[31], std::move(pages), kTagHelpPanel);
    if (help) help->open(bg, kZPopup, kTagHelpModal, bg->getContentSize().height / 2);
}

void ChouhanScene::showHelp(int page) {
    Node* bg = table();
    auto* help = bg ? dynamic_cast<HelpPages*>(bg->getChildByTag(kTagHelpModal)) : nullptr;
    // The panel's tag is checked as well, so pages turn just on the panel that openHelp built.
    if (!help || !help->panel() || help->panel()->getTag() != kTagHelpPanel) return;
    // Two pages: any page but the second shows the first.
    help->showPage(page == 2 ? 2 : 1);
}

void ChouhanScene::showHistory() {
    Node* bg = table();
    if (!bg) return;
    Popup* popup = Popup::placeOn(bg, kZPopup, kTagPopup, 1.2f, 1.7f, kTagPanel);
    if (!popup) return;
    const Size ps = popup->panelSize();
    Label* title = popup->addLine(m_text[42], 16, Vec2::ZERO);
    title->setAlignment(TextHAlignment::CENTER);
    title->setPosition(Vec2(ps.width / 2, ps.height - 10 - title->getContentSize().height / 2));

    const std::string& rowFormat = m_text[46];
    // This label is made to be measured and is not added to the panel. Its height plus 10 is the
    // distance between rows.
    const float pitch =
        GameLabel::create(Util::formatText(rowFormat, {1}), 16, Color4B::BLACK)->getContentSize().height + 10;
    const int n = static_cast<int>(m_history.size());
    Node* rows = Node::create();
    // One pitch more than the rows need leaves space at both ends: three rows in a height of four
    // pitches sit at 3, 2 and 1. An empty history still gives a valid height of one pitch.
    rows->setContentSize(Size(ps.width, (n + 1) * pitch));
    const float top = rows->getContentSize().height;
    for (int k = 1; k <= n; ++k) {
        // Runs backwards so the newest outcome is on top. With three entries the first row shows
        // index 2 under the number 3.
        const int index = n - k;
        const float y = top - k * pitch;
        Label* number = GameLabel::create(Util::formatText(rowFormat, {index + 1}), 16, Color4B::BLACK);
        number->setAnchorPoint(Vec2(0, 0.5f));
        number->setPosition(Vec2(20, y));
        rows->addChild(number);
        const int code = m_history[static_cast<size_t>(index)];
        Label* name = GameLabel::create(m_text[code == kHan ? 44 : code == kDoubles ? 45 : 43], 16, Color4B::BLACK,
                                        TextHAlignment::CENTER);
        name->setPosition(Vec2(ps.width * 3 / 4, y));
        rows->addChild(name);
    }
    ScrollView* view = ScrollView::create(Size(ps.width, ps.height - 80), rows);
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setBounceable(false);
    // Works out to 50 from the panel's bottom, which leaves room for the button there and 30 above
    // the view for the title.
    view->setPosition(Vec2(0, ps.height / 2 + 10 - (ps.height - 80) / 2));
    view->scrollToTop();
    popup->panel()->addChild(view, 1, kTagHistoryView);

    popup->addButtonRow({Popup::tapButton("button4.png", kTagAccept)}, PopupParts::frameHeight("button4.png"), 20,
                        kTagButtons);
    popup->slideIn();
}

void ChouhanScene::showConfirmAgain(int code) {
    removeChildByTag(kTagScreenPopup);
    SpeakerPopup::Speaker item;
    item.picture = "icon_item201.png";
    SpeakerPopup* popup = SpeakerPopup::open(this, kZScreenPopup, kTagScreenPopup, kTagPanel, item);
    // Without a popup nobody could answer, so the deal is settled at once instead of hanging.
    if (!popup) {
        settleDeal(code);
        return;
    }
    popup->setMessage(m_text[51], 18);
    Popup::Button accept = Popup::tapButton("button1.png", kTagAccept, {}, [this] {
        Node* bg = table();
        if (!bg) return;
        const Size vs = visibleRect().size;
        // The resting place is read before the move, because the last step brings the table back
        // to it. The floor is set up again while the table is above the screen, so the change is
        // not seen.
        const Vec2 home = bg->getPosition();
        bg->runAction(Sequence::create(
            MoveTo::create(0.5f, Vec2(home.x, visibleRect().origin.y + vs.height + bg->getContentSize().height)),
            DelayTime::create(0.5f), CallFunc::create([this] {
                // The retried deal does not count towards the visit's ten, and is not charged.
                visit_.giveBackDeal();
                // The false keeps the stake, as in the same-stake choice of showResult.
                showFloor(m_floor, false);
            }),
            EaseBackInOut::create(MoveTo::create(0.5f, home)), nullptr));
    });
    accept.title = "OK";
    Popup::Button decline = Popup::tapButton("button2.png", kTagDecline, {}, [this, code] { settleDeal(code); });
    decline.title = "NO";
    popup->addButtons({accept, decline}, 10, kTagButtons);
    popup->slideToHost();
}

// Both winning codes count as the player's win here; kLost alone gives the win to the boss.
void ChouhanScene::changeWipe(int code) {
    Node* bg = table();
    if (!bg) return;
    BossBoard::changeFaces(dynamic_cast<Sprite*>(bg->getChildByTag(kTagPlayerFace)), Util::getLevel(),
                           dynamic_cast<Sprite*>(bg->getChildByTag(kTagBossFace)), m_boss_no, code != kLost);
}
