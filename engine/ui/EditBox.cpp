/*
 * Shows a text field as a background with two labels, one for the text and one for the
 * placeholder, and tracks its editing session. A touch released inside the box, or typeText, opens
 * the session; typeText then filters its input, updates the labels and informs the delegate, and
 * closeKeyboard ends the session. Changes of text, placeholder, colour or input flag pass through
 * refresh, which also picks the visible label, while font changes go straight to the labels.
 */
#include "engine/ui/EditBox.h"

#include <cctype>

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Label.h"
#include "engine/node/Scale9Sprite.h"

namespace engine {
namespace {
const float kPadding = 5;

// Splits UTF-8 text into characters (a malformed byte counts as one character).
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so "é" takes 2 bytes, and 0xE2 >> 4 is
        // 14, so "€" takes 3. A stray 0x80 matches no pattern and counts as 1.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is taken one byte at a time, which keeps i
        // within the text.
        if (i + n > s.size()) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite*, Scale9Sprite*) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, normalBackground)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* normalBackground) {
    if (!Node::init() || !normalBackground) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    background_ = normalBackground;
    background_->setAnchorPoint(Vec2(0, 0));
    background_->setPosition(Vec2(0, 0));
    addChild(background_, 0);
    textLabel_ = Label::createWithSystemFont("", fontName_, static_cast<float>(fontSize_));
    placeholderLabel_ = Label::createWithSystemFont("", placeholderFontName_, static_cast<float>(placeholderFontSize_));
    if (!textLabel_ || !placeholderLabel_) return false;
    for (Label* l : {textLabel_, placeholderLabel_}) {
        l->setAnchorPoint(Vec2(0, 0.5f));
        addChild(l, 1);
    }
    // Comes after the children are made, because it is setContentSize that sizes the background
    // and places the labels, skipping any that is null.
    setContentSize(size);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        if (!enabled_ || !isVisibleInTree()) return false;
        Vec2 p = convertTouchToNodeSpace(t);
        // The far edges are excluded: in a box 100 wide, x = 0 is inside and x = 100 is not, so
        // two boxes side by side do not both take the edge they share.
        return p.x >= 0 && p.y >= 0 && p.x < contentSize_.width && p.y < contentSize_.height;
    };
    // The same test as onTouchBegan, for a bare world point instead of a touch; a change to one
    // belongs in the other too.
    listener->claimsAt = [this](const Vec2& world) {
        if (!enabled_ || !isVisibleInTree()) return false;
        Vec2 p = convertToNodeSpace(world);
        return p.x >= 0 && p.y >= 0 && p.x < contentSize_.width && p.y < contentSize_.height;
    };
    // Tests the position again, so a touch that began inside but was dragged out before release
    // does not open the keyboard.
    listener->onTouchEnded = [this](Touch* t, Event*) {
        Vec2 p = convertTouchToNodeSpace(t);
        if (p.x >= 0 && p.y >= 0 && p.x < contentSize_.width && p.y < contentSize_.height) openKeyboard();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    refresh();
    return true;
}

void EditBox::setContentSize(const Size& s) {
    Node::setContentSize(s);
    if (background_) background_->setContentSize(s);
    if (textLabel_) textLabel_->setPosition(Vec2(kPadding, s.height / 2));
    if (placeholderLabel_) placeholderLabel_->setPosition(Vec2(kPadding, s.height / 2));
}

void EditBox::refresh() {
    if (!textLabel_) return;
    std::string shown = text_;
    // One star per character, not per byte: "né" is 3 bytes long and shows two stars. Only the
    // label is masked; text_ keeps the real text.
    if (inputFlag_ == InputFlag::PASSWORD) shown = std::string(characters(text_).size(), '*');
    textLabel_->setString(shown);
    textLabel_->setTextColor(fontColor_);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setTextColor(placeholderColor_);
    textLabel_->setVisible(!text_.empty());
    placeholderLabel_->setVisible(text_.empty());
}

// Takes the text as given: unlike typeText it applies no filter or length limit and does not tell
// the delegate. Null clears the text.
void EditBox::setText(const char* text) {
    text_ = text ? text : "";
    refresh();
}

void EditBox::setPlaceHolder(const char* text) {
    placeholder_ = text ? text : "";
    refresh();
}

void EditBox::setFont(const char* name, int size) {
    setFontName(name);
    setFontSize(size);
}

void EditBox::setFontName(const char* name) {
    fontName_ = name ? name : "";
    if (textLabel_) textLabel_->setSystemFontName(fontName_);
}

void EditBox::setFontSize(int size) {
    fontSize_ = size;
    if (textLabel_) textLabel_->setSystemFontSize(static_cast<float>(size));
}

void EditBox::setFontColor(const Color4B& c) {
    fontColor_ = c;
    refresh();
}

void EditBox::setPlaceholderFont(const char* name, int size) {
    setPlaceholderFontName(name);
    setPlaceholderFontSize(size);
}

void EditBox::setPlaceholderFontName(const char* name) {
    placeholderFontName_ = name ? name : "";
    if (placeholderLabel_) placeholderLabel_->setSystemFontName(placeholderFontName_);
}

void EditBox::setPlaceholderFontSize(int size) {
    placeholderFontSize_ = size;
    if (placeholderLabel_) placeholderLabel_->setSystemFontSize(static_cast<float>(size));
}

void EditBox::setPlaceholderFontColor(const Color4B& c) {
    placeholderColor_ = c;
    refresh();
}

void EditBox::setInputFlag(InputFlag f) {
    inputFlag_ = f;
    refresh();
}

void EditBox::openKeyboard() {
    if (editing_ || !enabled_) return;
    // Set before the delegate is told, so a callback that calls openKeyboard again returns at
    // once.
    editing_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    // Does not look at enabled_, so a box disabled in the middle of editing can still end its
    // session.
    if (!editing_) return;
    editing_ = false;
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
        delegate_->editBoxReturn(this);
    }
}

// Drops the characters the input mode refuses, then applies maxLength_ to those kept; 0 or less
// means no limit. In NUMERIC mode with a limit of 2, "1a23" gives "12": "a" is skipped without
// being counted, and "3" ends the loop.
std::string EditBox::filtered(const std::string& text) const {
    std::string out;
    int count = 0;
    for (const std::string& ch : characters(text)) {
        // A multi-byte character becomes 0 here, which is neither a digit nor in the lists of
        // allowed signs, so the three numeric modes refuse it while ANY lets it through.
        char c = ch.size() == 1 ? ch[0] : 0;
        bool digit = ch.size() == 1 && std::isdigit(static_cast<unsigned char>(c));
        if (inputMode_ != InputMode::ANY && (c == '\n' || c == '\r')) continue;  // one line only
        if (inputMode_ == InputMode::NUMERIC && !digit) continue;
        if (inputMode_ == InputMode::DECIMAL && !digit && c != '.') continue;
        if (inputMode_ == InputMode::PHONE_NUMBER && !digit && std::string("+-#*() ").find(c) == std::string::npos)
            continue;
        if (maxLength_ > 0 && count >= maxLength_) break;
        out += ch;
        ++count;
    }
    return out;
}

// Replaces the whole text rather than adding to it. The delegate hears of the begin first, then
// the change, then the end and return if pressReturn is set; otherwise the session stays open, and
// a second call brings no new begin.
void EditBox::typeText(const std::string& text, bool pressReturn) {
    if (!enabled_) return;
    openKeyboard();
    text_ = filtered(text);
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    if (pressReturn) closeKeyboard();
}

}  // namespace engine
