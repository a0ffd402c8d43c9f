#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/Popup.h"

// The help popup of the card and dice tables: a panel that keeps its cover while the pages
// change, with a close button on its top right corner, the title (18 pt, blue) 10 points below
// the top, the page's body 10 points below the title, and back and next ("button_back.png",
// "button_next.png", 25 points apart) above the bottom, back hidden on the first page and next
// on the last. Every button plays the tap sound. Only the panel's children are rebuilt per page.
class HelpPages : public Popup {
public:
    // A page: its text (16 pt, black, left-aligned, wrapped at the panel's width - 30), or a
    // body of the game's own, built on the panel below `top` (panel coordinates).
    struct Page {
        std::string text;
        std::function<void(engine::Node* panel, float top)> build;
    };

    static constexpr float kWidthFactor = 1.6f;
    static constexpr float kHeightFactor = 1.5f;

    static HelpPages* create(const std::string& title, std::vector<Page> pages, int panelTag = kTagPanel);

    // Adds the popup to host, slides the panel in to y (host coordinates; the window's middle
    // when negative) and then shows the first page.
    void open(engine::Node* host, int z, int tag, float y = -1.0f);

    // Rebuilds the panel for page (1 to the page count; others are ignored).
    void showPage(int page);
    int page() const { return page_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

    static constexpr int kTagCloseRow = 7;  // the close button's menu, on the top right corner
    static constexpr int kTagClose = 1;
    static constexpr int kTagTitle = 2;
    static constexpr int kTagBody = 3;
    static constexpr int kTagTurns = 4;  // the back and next row: back first
    static constexpr int kTagBack = 5;
    static constexpr int kTagNext = 6;

protected:
    HelpPages() = default;
    template <class U> friend U* engine::createNode();

private:
    void turnTo(int page);

    std::string title_;
    std::vector<Page> pages_;
    int page_ = 0;
};
