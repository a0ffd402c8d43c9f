/*
 * Renders a node tree as text by walking it depth first. dumpTree owns the output stream and
 * passes it down through dumpNode, which appends a node's own line before those of its children;
 * num and oneLine keep the fields in a comparable form. A null root gives an empty string.
 */
#include "engine/node/TreeDump.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Node.h"
#include "engine/node/Sprite.h"

namespace engine {

namespace {

std::string num(float v) {
    // Values below 1e-4 in size print as 0, so rounding noise such as -0.00003 does not show up as
    // -3e-05.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-4 ? 0.0 : v);
    return buf;
}

std::string oneLine(std::string text) {
    // The search resumes at the replacement, which holds no line break, so the loop ends.
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos;) text.replace(i, 1, " / ");
    return text;
}

void dumpNode(const Node* n, int depth, bool visibleOnly, std::ostringstream& out) {
    if (visibleOnly && !n->isVisible()) return;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->getDescription();
    if (n->getTag() != -1) out << " #" << n->getTag();
    out << " (" << num(n->getPositionX()) << "," << num(n->getPositionY()) << ")";
    out << " " << num(n->getContentSize().width) << "x" << num(n->getContentSize().height);
    if (!n->isVisible()) out << " hidden";
    if (n->getOpacity() != 255) out << " opacity=" << static_cast<int>(n->getOpacity());
    if (auto* l = dynamic_cast<const Label*>(n)) out << " \"" << oneLine(l->getString()) << "\"";
    if (auto* s = dynamic_cast<const Sprite*>(n))
        if (!s->getImageName().empty()) out << " [" << s->getImageName() << "]";
    if (auto* m = dynamic_cast<const MenuItem*>(n))
        if (!m->isEnabled()) out << " disabled";
    out << "\n";
    for (const Node* c : n->getChildren()) dumpNode(c, depth + 1, visibleOnly, out);
}

}  // namespace

std::string dumpTree(const Node* node, bool visibleOnly) {
    std::ostringstream out;
    if (node) dumpNode(node, 0, visibleOnly, out);
    return out.str();
}

}  // namespace engine
