/*
 * Declares a text field node and the listener interface it reports to. Text, limits, colours and
 * modes are kept in plain members behind setters, while openKeyboard(), closeKeyboard() and
 * typeText() drive an editing session whose state isEditing() reports. Text and placeholder each
 * have a label, font and colour of their own, so one can be styled without touching the other.
 */
#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Node.h"

namespace engine {

// Pointers are all this header needs of these types, so code that calls into a label or sprite has
// to include its header itself.
class EditBox;
class Label;
class Scale9Sprite;

// The callbacks have empty bodies, so a listener overrides just the ones it needs. Each gets the
// box that reports, which lets one listener serve several boxes.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) { (void)box; (void)text; }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
};

// A one-box text field over a nine-slice background. A tap inside opens the keyboard; on the host
// there is none, so tests type with typeText(), which goes through the same path as a keyboard:
// input-mode filter, single line, length limit, then the delegate (begin, text changed, and on
// return: end, return). setText() sets the text as code does, without the limit.
class EditBox : public Node {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };

    // Null when there is no background.
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground = nullptr,
                           Scale9Sprite* disabledBackground = nullptr);
    // Second step of creation: the constructor leaves background_ and both labels null, so their
    // getters return null on a box that has not been through this.
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* normalBackground);

    void setText(const char* text);
    // Points into text_, so the pointer is good only until the text next changes; copy it to keep
    // it.
    const char* getText() const { return text_.c_str(); }
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return placeholder_.c_str(); }

    void setFont(const char* name, int size);
    void setFontName(const char* name);
    void setFontSize(int size);
    int getFontSize() const { return fontSize_; }
    // Three-part colours become opaque: (10, 20, 30) is stored as (10, 20, 30, 255), and an alpha
    // set earlier is lost.
    void setFontColor(const Color3B& c) { setFontColor(Color4B(c.r, c.g, c.b, 255)); }
    void setFontColor(const Color4B& c);
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const char* name, int size);
    void setPlaceholderFontName(const char* name);
    void setPlaceholderFontSize(int size);
    int getPlaceholderFontSize() const { return placeholderFontSize_; }
    void setPlaceholderFontColor(const Color3B& c) { setPlaceholderFontColor(Color4B(c.r, c.g, c.b, 255)); }
    void setPlaceholderFontColor(const Color4B& c);
    const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }

    // Characters (UTF-8), not bytes; 0 or less: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setReturnType(KeyboardReturnType t) { returnType_ = t; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    // Only stores the mode; text already in the box is not filtered again.
    void setInputMode(InputMode m) { inputMode_ = m; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag f);
    InputFlag getInputFlag() const { return inputFlag_; }
    // Kept as a plain pointer that does not extend the listener's life, so the listener must stay
    // alive for as long as the box may call it.
    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    // Only flips the flag: an open keyboard is not closed by it.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // The keyboard.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }
    // With pressReturn left at true one call plays a whole entry, as the runner's type command
    // does; pass false to type without the return.
    void typeText(const std::string& text, bool pressReturn = true);

    Scale9Sprite* getBackground() const { return background_; }
    Label* getTextLabel() const { return textLabel_; }
    Label* getPlaceholderLabel() const { return placeholderLabel_; }
    void setContentSize(const Size& s) override;

    std::string getDescription() const override { return "EditBox"; }

private:
    EditBox() = default;
    // Const, so it returns what may pass and leaves storing it to the caller.
    std::string filtered(const std::string& text) const;
    void refresh();

    std::string text_, placeholder_;
    std::string fontName_, placeholderFontName_;
    int fontSize_ = 20, placeholderFontSize_ = 20;
    Color4B fontColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(128, 128, 128, 255);
    int maxLength_ = 0;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    InputMode inputMode_ = InputMode::ANY;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    EditBoxDelegate* delegate_ = nullptr;
    bool enabled_ = true;
    bool editing_ = false;
    Scale9Sprite* background_ = nullptr;  // children
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;
};

}  // namespace engine
