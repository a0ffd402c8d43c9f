/*
 * Asks for one typed value in a popup and closes it only on an accepted OK or an agreed cancel.
 * open puts together the heading, error line, edit box and buttons; OK goes through submit, which
 * runs the check and shows its refusal, and only then fades the popup and hands the text on. The
 * two button callbacks outlive open and share one flag that says the popup is already closing.
 */
#include "shell/parts/EntryPopup.h"

#include <memory>

#include "data/PlayerName.h"
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Scale9Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {
const char* const kErrorFont = "HiraKakuProN-W6";
}

EditBox* EntryPopup::makeBox(const Box& box) {
    Scale9Sprite* background = Scale9Sprite::createWithSpriteFrameName("nyuryoku.png");
    EditBox* edit = background ? EditBox::create(box.size, background) : nullptr;
    // A missing background and a failed box end the same way. open then leaves out the box and its
    // suffix, and OK accepts nothing, so cancel is the way out.
    if (!edit) {
        engine::log("frame missing => %s", "nyuryoku.png");
        return nullptr;
    }
    if (!box.placeholder.empty()) {
        edit->setPlaceHolder(box.placeholder.c_str());
        edit->setPlaceholderFontSize(box.placeholderFontSize);
    }
    edit->setFontSize(box.fontSize);
    edit->setFontColor(Color3B::BLACK);
    edit->setMaxLength(box.maxLength);
    edit->setReturnType(EditBox::KeyboardReturnType::DONE);
    edit->setInputMode(box.mode);
    if (!box.text.empty()) edit->setText(box.text.c_str());
    return edit;
}

Label* EntryPopup::makeErrorLine() { return GameLabel::systemFont("", kErrorFont, 14, Color4B(255, 0, 0, 255)); }

bool EntryPopup::submit(EditBox* box, Label* errorLine, const Check& check) {
    if (!box || !errorLine) return false;
    // Emptied first, so an earlier refusal does not stay beside a text that now passes.
    errorLine->setString("");
    // Without a check the refusal is empty, so whatever was typed is accepted.
    const std::string refusal = check ? check(box->getText()) : std::string();
    if (refusal.empty()) return true;
    errorLine->setString(refusal);
    return false;
}

EntryPopup::Check EntryPopup::nameCheck(std::string tooLong, std::string empty, std::string forbidden) {
    return [tooLong, empty, forbidden](const std::string& typed) -> std::string {
        // Trimming serves the check alone: the box keeps its text, and onAccept gets it with the
        // spaces still in it.
        switch (PlayerName::check(Util::trim(typed))) {
            case PlayerName::Check::TooLong: return tooLong;
            case PlayerName::Check::Empty: return empty;
            case PlayerName::Check::Forbidden: return forbidden;
            case PlayerName::Check::Ok: break;
        }
        return "";
    };
}

Popup* EntryPopup::open(Node* host, const Options& options, int z, int tag) {
    Popup* popup = Popup::create(options.widthFactor, options.heightFactor);
    if (!popup) return nullptr;
    Node* panel = popup->panel();
    const Size pn = popup->panelSize();

    Label* heading = GameLabel::wrapped(options.heading, 16, Color4B::BLACK, TextHAlignment::CENTER,
                                        static_cast<int>(pn.width - 20));
    const float headingHeight = heading->getContentSize().height;
    heading->setPosition(Vec2(pn.width / 2, pn.height - 10 - headingHeight / 2));
    panel->addChild(heading, 1, kTagHeading);

    Label* error = makeErrorLine();
    // Hangs below the heading, however many lines that wraps to. In a panel 200 high, a heading of
    // 40 has its centre at 170 and its lower edge at 150, which puts the error line's centre at
    // 138.
    error->setPosition(Vec2(pn.width / 2, heading->getPositionY() - headingHeight / 2 - 5 - 7));
    panel->addChild(error, 1, kTagError);

    EditBox* box = makeBox(options.box);
    if (box) {
        box->setPosition(Vec2(pn.width / 2, pn.height / 2));
        panel->addChild(box, 1, kTagBox);
        if (options.delegate) box->setDelegate(options.delegate);
        if (!options.suffix.empty()) {
            Label* suffix = GameLabel::create(options.suffix, 16, Color4B(0, 0, 255, 255));
            suffix->setAnchorPoint(Vec2(0, 0.5f));
            suffix->setPosition(Vec2(pn.width / 2 + options.box.size.width / 2 + 5, pn.height / 2));
            panel->addChild(suffix, 1, kTagSuffix);
        }
    }

    // One close, by a fade: whichever button gets there first.
    auto closed = std::make_shared<bool>(false);
    // The flag goes up before the fade starts, because the buttons are still there for the half
    // second it takes; a second tap then finds it set and does nothing.
    auto fadeOut = [popup, closed] {
        *closed = true;
        // Lets the panel and the rest of the popup's children fade along with it.
        popup->setCascadeOpacityEnabled(true);
        popup->runAction(Sequence::create(FadeOut::create(kFadeSeconds), RemoveSelf::create(), nullptr));
    };
    Popup::Button ok;
    ok.frame = options.okFrame;
    ok.title = "OK";
    ok.tag = kTagOk;
    // Closing is left to onTap, so a refused text can keep the popup open.
    ok.closes = false;
    ok.onTap = [popup, closed, fadeOut, check = options.check, onAccept = options.onAccept] {
        if (*closed) return;
        PopupParts::playTapSound();
        Node* p = popup->panel();
        // Looked up by tag at each tap. A missing box comes out null and submit returns false for
        // it, so edit can be used without a test below.
        auto* edit = dynamic_cast<EditBox*>(p->getChildByTag(kTagBox));
        if (!submit(edit, dynamic_cast<Label*>(p->getChildByTag(kTagError)), check)) return;
        const std::string typed = edit->getText();
        fadeOut();
        // Runs as the fade begins, not after it: the popup is still on screen at this point.
        if (onAccept) onAccept(typed);
    };
    Popup::Button cancel;
    cancel.frame = options.cancelFrame;
    cancel.title = "Cancel";
    cancel.tag = kTagCancel;
    cancel.closes = false;
    cancel.onTap = [closed, fadeOut, onCancel = options.onCancel] {
        if (*closed) return;
        PopupParts::playTapSound();
        // Asked before the flag is set, so after a false answer both buttons still work.
        if (onCancel && !onCancel()) return;
        fadeOut();
    };
    popup->addButtonRow({ok, cancel}, 10 + PopupParts::frameHeight(options.okFrame) / 2, 5, kTagButtons);

    host->addChild(popup, z, tag);
    // Comes last, once the box is in place under host.
    if (box && options.openKeyboard) box->openKeyboard();
    return popup;
}
