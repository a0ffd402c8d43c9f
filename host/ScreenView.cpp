#include "ScreenView.h"

#include "WorkCommands.h"

#include <cstdio>
#include <functional>
#include <sstream>

#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/Transition.h"
#include "shell/ModalLayer.h"

using namespace engine;

namespace {

Rect worldRect(const Node* n) {
    const Size& s = n->getContentSize();
    Vec2 a = n->convertToWorldSpace(Vec2(0, 0));
    Vec2 b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool contains(const Rect& r, const Vec2& p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y && p.y <= r.origin.y + r.size.height;
}

std::string oneLine(std::string text) {
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, " / ");
    return text;
}

// A tappable node's listener: one that does something when a touch ends on it.
bool takesTaps(const Node* node) {
    for (EventListener* l : Director::getInstance()->getEventDispatcher()->getListeners()) {
        if (l->getAssociatedNode() != node || !l->isEnabled() || l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
            continue;
        if (static_cast<EventListenerTouchOneByOne*>(l)->onTouchEnded) return true;
    }
    return false;
}

std::string buttonName(MenuItem* item) {
    std::string name;
    std::function<void(Node*)> find = [&](Node* n) {
        if (!name.empty()) return;
        if (auto* label = dynamic_cast<Label*>(n)) {
            if (!label->getString().empty()) name = "\"" + oneLine(label->getString()) + "\"";
        }
        for (Node* c : n->getChildren())
            if (c->isVisible()) find(c);
    };
    find(item);
    if (!name.empty()) return name;
    for (Node* c : item->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c))
            if (!s->getImageName().empty()) return s->getImageName();
    return "button";
}

struct Section {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, Node*>> taps;  // name, node (buttons first as they come)
    std::vector<Rect> buttons;
};

void collect(Node* node, Section& section, std::vector<Section>& popups, bool insideMenuItem) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(node)) {
        if (!insideMenuItem && !label->getString().empty()) section.lines.push_back("  \"" + oneLine(label->getString()) + "\"");
    }
    auto* item = dynamic_cast<MenuItem*>(node);
    if (item) {
        auto* menu = dynamic_cast<Menu*>(item->getParent());
        if (item->isEnabled() && (!menu || menu->isEnabled())) {
            section.taps.push_back({"button " + buttonName(item), item});
            section.buttons.push_back(worldRect(item));
        }
    } else if (auto* modal = dynamic_cast<ModalLayer*>(node)) {
        // A popup's dimmed layer only blocks taps, unless a tap on it closes the popup.
        if (modal->isTouchRemove()) section.taps.push_back({"tap to close", node});
    } else if (std::string name; workTarget(node, &name)) {
        section.taps.push_back({name, node});
    } else if (!dynamic_cast<Menu*>(node) && !dynamic_cast<Scene*>(node) && takesTaps(node)) {
        section.taps.push_back({"tap " + node->getDescription(), node});
    }
    for (Node* child : node->getSortedChildren()) {
        if (dynamic_cast<ModalLayer*>(child) && child->isVisible()) {
            Section popup;
            collect(child, popup, popups, false);
            popups.push_back(std::move(popup));
            continue;
        }
        collect(child, section, popups, insideMenuItem || item);
    }
}

// A point of the node that no button covers, so a tap there reaches the node itself.
Vec2 freePoint(Node* node, const std::vector<Rect>& buttons) {
    const Rect r = worldRect(node);
    const float fractions[][2] = {{0.5f, 0.5f}, {0.5f, 0.1f}, {0.1f, 0.5f}, {0.9f, 0.5f}, {0.5f, 0.9f}, {0.05f, 0.05f}};
    for (const auto& f : fractions) {
        Vec2 p(r.origin.x + r.size.width * f[0], r.origin.y + r.size.height * f[1]);
        bool covered = false;
        for (const Rect& b : buttons) covered = covered || contains(b, p);
        if (!covered) return p;
    }
    return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

}  // namespace

ScreenView describeScreen(Node* scene) {
    ScreenView view;
    std::ostringstream out;
    if (!scene) {
        view.text = "== (no screen) ==\n";
        return view;
    }
    if (dynamic_cast<TransitionScene*>(scene)) {
        view.text = "== (changing screen) ==\n";
        return view;
    }
    std::string name = "Scene";
    for (Node* c : scene->getSortedChildren()) {
        name = c->getDescription();
        break;
    }
    Section screen;
    std::vector<Section> popups;
    collect(scene, screen, popups, false);

    std::vector<Rect> allButtons = screen.buttons;
    for (const auto& p : popups) allButtons.insert(allButtons.end(), p.buttons.begin(), p.buttons.end());

    out << "== " << name << " ==\n";
    auto emit = [&](const Section& s) {
        for (const auto& line : s.lines) out << line << "\n";
        for (const auto& [label, node] : s.taps) {
            Vec2 point = dynamic_cast<MenuItem*>(node) ? worldRect(node).origin + Vec2(worldRect(node).size.width / 2,
                                                                                         worldRect(node).size.height / 2)
                                                       : freePoint(node, allButtons);
            view.targets.push_back({label, point});
            out << "  [" << view.targets.size() << "] " << label << "\n";
        }
    };
    // The top-most popup first: only it can be tapped through to.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        out << "popup:\n";
        emit(*it);
    }
    if (!popups.empty()) out << "screen:\n";
    emit(screen);
    view.text = out.str();
    return view;
}
