#include "draw/dot_picture.hpp"

#include <algorithm>
#include <string_view>

namespace draw {

namespace {

const std::string kInk = "#57606a";
const std::string kAccent = "#cf222e";

// All kinds share one counter, so ids are unique across the picture: a first row of two nodes gets
// p0, n1, n2 and z3. The leading letter keeps the id a plain DOT name.
std::string newId(Picture& picture, char kind) { return kind + std::to_string(picture.drawn++); }

std::string dashedIf(bool dashed) { return dashed ? R"( style="dashed")" : ""; }

// Every box is its caption (empty or not) over a table of its cells. With the caption always
// there, the cells of all boxes in a line stand at one height and the links between them run
// straight; with the cells in a table of their own, a long caption does not widen them.
std::string boxLabel(const std::string& caption, const std::string& cells) {
    // A non-breaking space gives the caption row a line of text, which keeps its height.
    const std::string shown = caption.empty() ? "&#160;" : caption;
    // The outer angle brackets mark an HTML-like label, which is why addNode writes it without
    // quotes. Caption and cells go in as they are, so they must already be valid label markup.
    return R"(<<table border="0" cellborder="0" cellspacing="0" cellpadding="0">)"
           R"(<tr><td cellpadding="1"><font point-size="9" color=")" +
           kInk + R"(">)" + shown + "</font></td></tr>" +
           R"(<tr><td><table border="0" cellborder="1" cellspacing="0" cellpadding="3"><tr>)" +
           cells + "</tr></table></td></tr></table>>";
}

// A node: the cell of its value, which links arrive at, and the cell of its `next`, whose dot its
// own link starts from.
std::string nodeLabel(const std::string& value, const NodeLook& look) {
    const std::string dashed = dashedIf(look.dashed);
    return boxLabel(look.caption, R"(<td port="value" bgcolor=")" + look.fill + R"(")" + dashed +
                                      ">" + value + R"(</td><td port="next" width="10")" + dashed +
                                      ">&#8226;</td>");
}

// Opens a line: a row of nodes side by side (one rank), under the line opened before it.
void openLine(Picture& picture, const std::string& firstId) {
    // The invisible edge makes Graphviz rank the new line below the last one. The first line has
    // nothing above it and gets none.
    if (!picture.lastLineStart.empty()) {
        picture.body += "  " + picture.lastLineStart + " -> " + firstId + " [style=invis];\n";
    }
    picture.lastLineStart = firstId;
    picture.body += "  { rank=same;\n";
}

void closeLine(Picture& picture) { picture.body += "  }\n"; }

void addNode(Picture& picture, const std::string& id, const std::string& label) {
    picture.body += "  " + id + " [label=" + label + "];\n";
}

void addLink(Picture& picture, const std::string& from, const std::string& to, bool changed) {
    picture.body += "  " + from + ":next:c -> " + to + ":value:w";
    if (changed) {
        picture.body += " [color=\"" + kAccent + "\", penwidth=2.2]";
        picture.drewChangedLink = true;
    }
    picture.body += ";\n";
}

std::string keyRow(const std::string& swatch, const std::string& meaning) {
    return "<tr>" + swatch + R"(<td align="left">)" + meaning + "</td></tr>";
}

}  // namespace

Row walk(const Node* first) {
    Row row;
    // The list must end in null, as nothing else stops the walk. A null `first` gives an empty
    // row.
    for (const Node* node = first; node != nullptr; node = node->next) {
        row.push_back(node);
    }
    return row;
}

ChangedLink linksChangedSince(const Row& before) {
    // Keeps its own copy of the row, so the function may outlive the caller's.
    return [before](const Node* from, const Node* to) {
        const auto at = std::find(before.begin(), before.end(), from);
        if (at == before.end()) {
            return true;
        }
        // The last node's old link counts as null. With a, b, c before, b to c and c to null are
        // unchanged, while b to null is changed.
        return (at + 1 == before.end() ? nullptr : *(at + 1)) != to;
    };
}

void beginGroup(Picture& picture, const std::string& title) {
    // Graphviz frames a subgraph only if its name begins with "cluster", and two of the same name
    // would become one. The group sets its own label and labelloc because it would otherwise
    // inherit those of the key from the outer graph.
    picture.body += "  subgraph cluster_" + newId(picture, 'g') + " {\n  labelloc=t;\n  label=\"" +
                    title + "\";\n";
}

void endGroup(Picture& picture) { picture.body += "  }\n"; }

void drawRow(Picture& picture, const std::string& pointer, const Row& row,
             const std::function<NodeLook(const Node*)>& look, const ChangedLink& changed) {
    std::string previousId = newId(picture, 'p');
    openLine(picture, previousId);
    addNode(picture, previousId,
            boxLabel("", R"(<td border="0">)" + pointer +
                             R"(</td><td port="next" width="10">&#8226;</td>)"));
    const Node* previous = nullptr;
    // Reads `previous` by reference, so it judges the link from the node drawn last. The pointer
    // box's own link is never accented, nor is any link when `changed` is empty.
    const auto isChanged = [&](const Node* to) {
        return previous != nullptr && changed && changed(previous, to);
    };
    for (const Node* node : row) {
        const std::string id = newId(picture, 'n');
        addNode(picture, id, nodeLabel(std::to_string(node->data), look(node)));
        addLink(picture, previousId, id, isChanged(node));
        previousId = id;
        previous = node;
    }
    // Each row has its own null box. For an empty row the pointer box links straight to it.
    const std::string nullId = newId(picture, 'z');
    addNode(picture, nullId,
            boxLabel("", R"(<td port="value" border="0"><font point-size="10" color=")" + kInk +
                             R"(">null</font></td><td border="0"></td>)"));
    addLink(picture, previousId, nullId, isChanged(nullptr));
    closeLine(picture);
}

void drawLoose(Picture& picture, std::int32_t value, const NodeLook& look) {
    const std::string id = newId(picture, 'n');
    openLine(picture, id);
    addNode(picture, id, nodeLabel(std::to_string(value), look));
    closeLine(picture);
}

void explain(Picture& picture, const NodeLook& look, const std::string& meaning) {
    picture.key += keyRow(R"(<td border="1" width="24" bgcolor=")" + look.fill + "\"" +
                              dashedIf(look.dashed) + "></td>",
                          meaning);
}

std::string toDot(const Picture& picture, const std::string& title) {
    // Works on a copy, so the picture stays as it is and a second call does not repeat the row for
    // changed links.
    std::string key = picture.key;
    if (picture.drewChangedLink) {
        key += keyRow(R"(<td><font color=")" + kAccent + R"("><b>&#8594;</b></font></td>)",
                      "a link the operation set");
    }
    std::string dot = "digraph \"" + title + "\" {\n";
    dot += R"(  graph [fontname="DejaVu Sans", fontsize=11, nodesep=0.12, ranksep=0.25,)"
           R"( labeljust=l, style=rounded, color="#d0d7de", bgcolor="white", pad=0.15];)"
           "\n";
    if (!key.empty()) {
        dot += R"(  label=<<table border="0" cellspacing="3" cellpadding="2">)" + key +
               "</table>>;\n  labelloc=b;\n";
    }
    // These defaults must precede the body, because DOT applies them only to nodes and edges that
    // come after them. The plaintext shape leaves just the label's table visible.
    dot += R"(  node [shape=plaintext, fontname="DejaVu Sans", fontsize=11];)"
           "\n"
           R"(  edge [color=")" +
           kInk + R"(", arrowsize=0.6, tailclip=false];)" + "\n";
    return dot + picture.body + "}\n";
}

}  // namespace draw
