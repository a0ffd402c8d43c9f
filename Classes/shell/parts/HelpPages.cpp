/*
 * Shows help text one page at a time on a single popup panel. open attaches the popup and slides
 * it in, and the end of the slide triggers showPage, which empties the panel and builds the close
 * button, title, body and turn buttons afresh. The turn buttons go through turnTo, which schedules
 * the next showPage instead of calling it directly.
 */
#include "shell/parts/HelpPages.h"

#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace {

const Color4B kBlue4(0, 0, 255, 255);

}  // namespace

HelpPages* HelpPages::create(const std::string& title, std::vector<Page> pages, int panelTag) {
    auto* help = engine::createNode<HelpPages>();
    if (!help || !help->initWithPanel(kWidthFactor, kHeightFactor, "popup.png", panelTag, false)) return nullptr;
    help->title_ = title;
    help->pages_ = std::move(pages);
    return help;
}

void HelpPages::open(Node* host, int z, int tag, float y) {
    if (!host) return;
    host->addChild(this, z, tag);
    // The panel has no page content until the slide has ended, and page() stays 0 until then.
    auto first = [this] { showPage(1); };
    if (y < 0)
        slideIn(first);
    else
        slideInTo(y, first);
}

void HelpPages::showPage(int page) {
    // A page change that was scheduled just before the popup began to close is dropped here.
    if (page < 1 || page > pageCount() || isClosing()) return;
    page_ = page;
    Node* board = panel();
    board->removeAllChildren();
    const Size ps = panelSize();

    Button close;
    close.frame = "close.png";
    close.title = "x";
    close.tag = kTagClose;
    close.onTap = [] { PopupParts::playTapSound(); };
    addButtonRow({close}, ps.height, 0, kTagCloseRow)->setPosition(Vec2(ps.width, ps.height));

    Label* title = addLine(title_, 18, Vec2::ZERO, kBlue4, kTagTitle);
    title->setAlignment(TextHAlignment::CENTER);
    // On a panel 300 high, a title 20 high is centred at 280 and the body starts below 260.
    title->setPosition(Vec2(ps.width / 2, ps.height - 10 - title->getContentSize().height / 2));
    const float below = title->getPositionY() - title->getContentSize().height / 2 - 10;

    const Page& shown = pages_[static_cast<size_t>(page - 1)];
    if (shown.build) {
        shown.build(board, below);
    } else {
        Label* body = addLine(shown.text, 16, Vec2::ZERO, Color4B::BLACK, kTagBody);
        body->setMaxLineWidth(ps.width - 30);
        body->setAlignment(TextHAlignment::LEFT);
        // The wrap width must be set before this, since the height that places the body depends on
        // it.
        body->setPosition(Vec2(ps.width / 2, below - body->getContentSize().height / 2));
    }

    Button back;
    back.frame = "button_back.png";
    back.title = "<";
    back.tag = kTagBack;
    back.closes = false;
    // page_ is read when the tap comes, and showPage ignores a number outside the range.
    back.onTap = [this] { turnTo(page_ - 1); };
    // The copy carries over closes = false, so next leaves the popup open too.
    Button next = back;
    next.frame = "button_next.png";
    next.title = ">";
    next.tag = kTagNext;
    next.onTap = [this] { turnTo(page_ + 1); };
    const float rowY = 20 + PopupParts::frameHeight("yajirushi_migi.png") / 2;
    Menu* turns = addButtonRow({back, next}, rowY, 25, kTagTurns);
    if (Node* item = turns->getChildByTag(kTagBack)) item->setVisible(page > 1);
    if (Node* item = turns->getChildByTag(kTagNext)) item->setVisible(page < pageCount());
}

// The page changes after the tap has run: the tapped button's own row is rebuilt.
void HelpPages::turnTo(int page) {
    PopupParts::playTapSound();
    scheduleOnce([this, page](float) { showPage(page); }, 0.0f, "helpPage");
}
