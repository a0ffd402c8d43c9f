/*
 * Turns the running scene into the text the terminal shows and the list of points a tap can be
 * sent to. describeScreen first numbers the visible nodes in drawing order, then walks the
 * dispatcher's listeners, keeps the targets whose tap point reaches the listener, and adds the
 * parts that a screen serves itself. The drawing index is shared by the later steps: it decides
 * which cover a label or target lies above and so its section. Numbers are given last, after
 * sorting and dropping empty sections, so text and targets agree.
 */
#include "ScreenView.h"

#include "KabuCommands.h"
#include "SumoCommands.h"
#include "WorkCommands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/Transition.h"
#include "shell/FooterMenuLayer.h"
#include "shell/ModalLayer.h"

using namespace engine;

// Adds to the words already held; a picture listed twice keeps its last word. The line
// "button_main1 Go out" stores "Go out" under button_main1, since only the first gap splits it.
void ButtonNames::load(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t gap = line.find_first_of(" \t");
        if (gap == std::string::npos) continue;
        const size_t word = line.find_first_not_of(" \t", gap);
        if (word == std::string::npos) continue;
        words_[line.substr(0, gap)] = line.substr(word);
    }
}

namespace {

std::string stem(std::string picture) {
    if (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".png") == 0) picture.resize(picture.size() - 4);
    return picture;
}

// The picture without its variant number: button_main1_2 -> button_main1.
std::string baseStem(const std::string& picture) {
    std::string s = stem(picture);
    const size_t mark = s.rfind('_');
    // Only digits after the last underscore count as a variant: item_12 becomes item, while item_a
    // and a name ending in an underscore stay whole.
    if (mark != std::string::npos && mark + 1 < s.size() && s.find_first_not_of("0123456789", mark + 1) == std::string::npos)
        s.resize(mark);
    return s;
}

}  // namespace

std::string ButtonNames::wordFor(const std::string& picture) const {
    // The full name goes first, so a single variant can have a word of its own.
    auto it = words_.find(stem(picture));
    if (it == words_.end()) it = words_.find(baseStem(picture));
    return it == words_.end() ? std::string() : it->second;
}

namespace {

Rect worldRect(const Node* n) {
    const Size& s = n->getContentSize();
    // Two opposite corners are converted and then ordered, so a mirrored node still gets a
    // positive width and height.
    Vec2 a = n->convertToWorldSpace(Vec2(0, 0));
    Vec2 b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Vec2 centre(const Node* n) {
    const Rect r = worldRect(n);
    return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

std::string oneLine(std::string text) {
    // The replacement holds no line break, so searching on from the same place cannot loop for
    // ever.
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, " / ");
    return text;
}

// The scene's drawing order (children below zero, the node, the others), as the dispatcher
// offers touches in its reverse; only visible branches, as only they can be seen.
struct Stacking {
    std::unordered_map<const Node*, int> index;
    std::vector<Node*> drawn;
    void visit(Node* n) {
        // A hidden node drops its whole branch from the index; describeScreen takes a missing
        // entry as not on show.
        if (!n->isVisible()) return;
        const auto kids = n->getSortedChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i]);
        index[n] = static_cast<int>(drawn.size());
        drawn.push_back(n);
        for (; i < kids.size(); ++i) visit(kids[i]);
    }
};

bool insideMenuItem(const Node* n) {
    for (const Node* p = n->getParent(); p; p = p->getParent())
        if (dynamic_cast<const MenuItem*>(p)) return true;
    return false;
}

// Joins the visible labels found in the item and below it, spaced, so a button built from two
// labels gets one caption.
std::string captionOf(MenuItem* item) {
    std::string caption;
    std::function<void(Node*)> find = [&](Node* n) {
        if (!n->isVisible()) return;
        if (auto* label = dynamic_cast<Label*>(n)) {
            if (!label->getString().empty()) caption += (caption.empty() ? "" : " ") + oneLine(label->getString());
        }
        for (Node* c : n->getSortedChildren()) find(c);
    };
    find(item);
    return caption;
}

std::string pictureOf(MenuItem* item) {
    // The normal image is asked first, whichever state the item shows; a direct child sprite with
    // a picture name is the fallback.
    if (auto* sprite = dynamic_cast<MenuItemSprite*>(item))
        if (auto* normal = dynamic_cast<Sprite*>(sprite->getNormalImage()))
            if (!normal->getImageName().empty()) return normal->getImageName();
    for (Node* c : item->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c))
            if (!s->getImageName().empty()) return s->getImageName();
    return std::string();
}

TapTarget buttonTarget(MenuItem* item, const ButtonNames& names) {
    TapTarget t;
    const std::string caption = captionOf(item);
    const std::string picture = pictureOf(item);
    const std::string word = picture.empty() ? std::string() : names.wordFor(picture);
    if (!caption.empty()) {
        t.name = "button \"" + caption + "\"";
        t.names = {caption, "\"" + caption + "\""};
    } else if (!word.empty()) {
        t.name = "button " + word + " (" + picture + ")";
        t.names = {word};
    } else {
        t.name = "button " + (picture.empty() ? std::string("(no picture)") : picture);
    }
    if (!picture.empty()) {
        t.names.push_back(picture);
        t.names.push_back(stem(picture));
        // button_main1_2.png can be tapped as button_main1_2.png, button_main1_2 or button_main1;
        // without a variant number the last would repeat the stem.
        if (baseStem(picture) != stem(picture)) t.names.push_back(baseStem(picture));
    }
    t.point = centre(item);
    return t;
}

bool reaches(EventDispatcher* events, const Vec2& p, const EventListener* listener) {
    for (EventListenerTouchOneByOne* l : events->listenersAt(p))
        if (l == listener) return true;
    return false;
}

// A point of the node where a tap reaches its listener, trying the centre first.
bool reachablePoint(EventDispatcher* events, Node* node, const EventListener* listener, Vec2* out) {
    const Rect r = worldRect(node);
    // After the centre come points near the edges and corners, for a node partly covered: at 200
    // by 100 the second try is 100, 10 from its lower left corner.
    const float fractions[][2] = {{0.5f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}, {0.1f, 0.5f}, {0.9f, 0.5f},
                                  {0.05f, 0.05f}, {0.95f, 0.95f}, {0.05f, 0.95f}, {0.95f, 0.05f}};
    for (const auto& f : fractions) {
        const Vec2 p(r.origin.x + r.size.width * f[0], r.origin.y + r.size.height * f[1]);
        if (reaches(events, p, listener)) {
            *out = p;
            return true;
        }
    }
    return false;
}

struct Placed {
    int stack;  // draw index of what the target belongs to
    int order;  // order within the same node (menu items as the menu holds them)
    TapTarget target;
    bool button = false;
};

}  // namespace

ScreenView describeScreen(Node* scene, const ButtonNames& names) {
    ScreenView view;
    if (!scene) {
        view.text = "== (no screen) ==\n";
        return view;
    }
    // While a transition runs no targets are given, so no number can tap a screen on its way out.
    if (dynamic_cast<TransitionScene*>(scene)) {
        view.text = "== (changing screen) ==\n";
        return view;
    }
    std::string title = "Scene";
    for (Node* c : scene->getSortedChildren()) {
        title = c->getDescription();
        break;
    }
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    Stacking stacking;
    stacking.visit(scene);

    // What claims every touch and keeps it from what lies below: each starts a section.
    std::vector<int> covers;
    std::vector<Placed> placed;
    for (EventListener* base : events->getListeners()) {
        if (base->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !base->isEnabled()) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        Node* node = l->getAssociatedNode();
        auto at = node ? stacking.index.find(node) : stacking.index.end();
        if (at == stacking.index.end() || !node->isRunning()) continue;
        // A listener with claimsAt set does not count as a cover, even when it swallows touches,
        // and opens no section.
        if (l->isSwallowTouches() && !l->claimsAt) covers.push_back(at->second);
        if (auto* menu = dynamic_cast<Menu*>(node)) {
            int order = 0;
            for (Node* child : menu->getSortedChildren()) {
                auto* item = dynamic_cast<MenuItem*>(child);
                auto itemAt = item ? stacking.index.find(item) : stacking.index.end();
                if (itemAt == stacking.index.end() || !item->isEnabled()) continue;
                TapTarget t = buttonTarget(item, names);
                // The centre must hit this very item and reach this menu; a button covered there
                // is left out even when an edge is free.
                if (menu->itemAt(t.point) != item || !reaches(events, t.point, l)) continue;
                // Climbs from the menu towards the root until a footer layer is found; once set,
                // the flag holds for the whole view.
                for (const Node* p = menu; p && !view.footerReachable; p = p->getParent())
                    view.footerReachable = dynamic_cast<const FooterMenuLayer*>(p) != nullptr;
                placed.push_back({itemAt->second, order++, std::move(t), true});
            }
            continue;
        }
        if (dynamic_cast<Scene*>(node)) continue;
        // A layer that only blocks taps is no target; a popup's dimmed layer is one when a tap on
        // it closes the popup.
        if (auto* modal = dynamic_cast<ModalLayer*>(node)) {
            if (!modal->isTouchRemove()) continue;
        } else if (!l->onTouchEnded && !l->onTouchMoved) {
            continue;
        }
        TapTarget t;
        if (!reachablePoint(events, node, l, &t.point)) continue;
        if (dynamic_cast<ModalLayer*>(node)) {
            t.name = "tap to close";
            t.names = {t.name, "close"};
        } else {
            t.name = "tap " + node->getDescription();
            t.names = {t.name, node->getDescription()};
        }
        placed.push_back({at->second, 0, std::move(t)});
    }
    // Parts of a screen that its own listener serves by where the tap lands.
    for (Node* n : stacking.drawn) {
        std::string name;
        // The first helper that accepts the node fills in the name; the node's parent and
        // grandparent exist then, which the check below relies on.
        if (!workTarget(n, &name) && !kabuTarget(n, &name) && !sumoTarget(n, &name)) continue;
        TapTarget t;
        t.point = centre(n);
        t.name = name;
        // "tap ticket box" also answers to "ticket box".
        t.names = {name, name.substr(name.find(' ') + 1)};
        const auto reached = events->listenersAt(t.point);
        bool served = false;
        // The grandparent is the screen whose listener serves the part; if the tap does not reach
        // it there, the part is not listed.
        for (auto* l : reached) served = served || l->getAssociatedNode() == n->getParent()->getParent();
        if (served) placed.push_back({stacking.index[n], 0, std::move(t)});
    }

    std::sort(covers.begin(), covers.end(), std::greater<int>());
    covers.erase(std::unique(covers.begin(), covers.end()), covers.end());
    // Section 0 is the top-most; the last holds what no cover lies under.
    auto sectionOf = [&covers](int stack) {
        // With covers at 40 and 12, index 45 or 40 gives section 0, 20 gives 1 and 5 gives 2: a
        // cover belongs to the section it opens.
        for (size_t i = 0; i < covers.size(); ++i)
            if (stack >= covers[i]) return i;
        return covers.size();
    };
    struct Section {
        std::vector<std::string> lines;
        std::vector<Placed> taps;
    };
    std::vector<Section> sections(covers.size() + 1);
    for (Node* n : stacking.drawn) {
        auto* label = dynamic_cast<Label*>(n);
        if (!label || label->getString().empty() || insideMenuItem(n)) continue;
        sections[sectionOf(stacking.index[n])].lines.push_back("  \"" + oneLine(label->getString()) + "\"");
    }
    // Within a section the buttons, which do not overlap, read as on the screen (top row first,
    // left to right); then what takes taps around them, top-most first.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.button != b.button) return a.button;
        if (a.button) {
            // Rounded so that tiny differences do not split a row: 300.2 and 299.8 both become 300
            // and x decides.
            const float ya = std::round(a.target.point.y), yb = std::round(b.target.point.y);
            if (ya != yb) return ya > yb;
            if (a.target.point.x != b.target.point.x) return a.target.point.x < b.target.point.x;
        }
        if (a.stack != b.stack) return a.stack > b.stack;
        return a.order < b.order;
    });
    for (Placed& p : placed) sections[sectionOf(p.stack)].taps.push_back(std::move(p));
    // Must come before empty sections are dropped, while the last one is still the screen below
    // the covers.
    for (std::string& line : kabuLines(scene)) sections.back().lines.push_back(std::move(line));
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const Section& s) { return s.lines.empty() && s.taps.empty(); }),
                   sections.end());

    std::ostringstream out;
    out << "== " << title << " ==\n";
    // An empty section does not count: when just one is left there is no popup to report and no
    // heading.
    view.covered = sections.size() > 1;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (sections.size() > 1) out << (i + 1 < sections.size() ? "popup:\n" : "screen:\n");
        for (const auto& line : sections[i].lines) out << line << "\n";
        for (auto& p : sections[i].taps) {
            // The target is stored before its number is printed, so the size is that number,
            // running on through the sections.
            view.targets.push_back(std::move(p.target));
            out << "  [" << view.targets.size() << "] " << view.targets.back().name << "\n";
        }
    }
    view.text = out.str();
    return view;
}
