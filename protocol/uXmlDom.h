#pragma once
// A small read-only DOM over received XML bodies. Elements are matched by
// their local names (a "ns:" prefix is ignored); an attribute that an element
// lacks is told apart from an empty one; text nodes holding only white space
// are dropped by the parser. Names handed in are ASCII.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <initializer_list>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace corvane {

class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XmlNode& other) const { return m_node == other.m_node; }

    bool isElement() const;
    // Local name of an element; empty for text nodes and the like.
    QString localName() const;
    bool hasLocalName(const char* name) const;

    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    XmlNode parent() const;
    bool hasChildNodes() const { return !firstChild().isNull(); }
    // First direct child element with that local name.
    XmlNode firstChildElement(const char* name) const;

    bool hasAttribute(const char* name) const;
    // The attribute's text; empty when missing (test hasAttribute to tell the two apart).
    QString attribute(const char* name) const;
    // The attribute's text; raises ECorvaneError when the element lacks it.
    QString requiredAttribute(const char* name) const;
    // True when the attribute exists and its value equals the UTF-8 bytes given.
    bool attributeEquals(const char* name, const QByteArray& utf8Value) const;

    // The attribute's UTF-8 text as the document holds it; null when missing.
    const char* attributeUtf8(const char* name) const;

    // True when the node holds exactly one child and that child is text (or CDATA).
    bool isSingleText() const;
    // The single text when isSingleText(), else an empty text.
    QString singleText() const;
    // The single text's UTF-8 bytes as the document holds them; null when not isSingleText().
    const char* singleTextUtf8() const;

    pugi::xml_node_struct* internal() const { return m_node; }
    explicit XmlNode(pugi::xml_node_struct* node) : m_node(node) {}

private:
    pugi::xml_node_struct* m_node = nullptr;
};

// The direct child elements of one block, gathered once, for a block whose
// value elements are read one after another: each lookup then scans a small
// array instead of the block's nodes with a name comparison at each.
class XmlBlock {
public:
    explicit XmlBlock(XmlNode block);
    bool isNull() const { return m_block.isNull(); }
    XmlNode node() const { return m_block; }
    // First direct child element with that local name (as XmlNode::firstChildElement).
    XmlNode firstChildElement(const char* name) const;

private:
    struct Child {
        quint64 head;  // the name's first eight bytes, zero after its end
        const char* name;
        XmlNode node;
    };
    XmlNode m_block;
    QVarLengthArray<Child, 40> m_children;
};

// Depth-first (pre-order) search of the subtree of `start`, `start` included:
// the first element whose local name is `element` and whose attribute `attr`
// equals `value`. Iterative, so deep nesting cannot exhaust the stack.
XmlNode FindXmlElement(XmlNode start, const char* element, const char* attr, const QByteArray& utf8Value);
// In one walk, what FindXmlElement answers for each of `count` values: found[i]
// for utf8Values[i] (of lengths[i] bytes). The walk ends once all are found.
void FindXmlElements(XmlNode start, const char* element, const char* attr, const char* const* utf8Values,
                     const size_t* lengths, int count, XmlNode* found);
// The same for up to 32 NUL-terminated values.
void FindXmlElements(XmlNode start, const char* element, const char* attr, std::initializer_list<const char*> utf8Values,
                     XmlNode* found);
// The elements of a few names that carry one attribute, gathered by the
// attribute's value in one walk of a tree: answers what FindXmlElement answers
// for any start node inside that tree without walking it again. The values
// point into the document: the index is valid while the document is unchanged.
struct XmlNameIndexEntry {
    XmlNode node;
    const char* value;
    size_t length;
    int kind;
    int next;  // the next element of the same kind and value, in document order; -1 at the end
};

class XmlNameIndex {
public:
    // Walks the tree of `root` once; up to 8 element names.
    void build(XmlNode root, std::initializer_list<const char*> elements, const char* attr);
    void clear();
    XmlNode root() const { return m_root; }
    const char* attr() const { return m_attr; }
    // The position of `element` among the names indexed; -1 when it is not one.
    int kindOf(const char* element) const;
    // FindXmlElement(start, element, attr, value) for the element of that
    // kind; `start` must be the root or lie below it.
    XmlNode find(XmlNode start, int kind, const char* value, size_t length) const;

private:
    int slotOf(int kind, const char* value, size_t length) const;

    XmlNode m_root;
    const char* m_attr = nullptr;
    QVarLengthArray<const char*, 8> m_elements;
    std::vector<XmlNameIndexEntry> m_entries;
    std::vector<int> m_slots;  // open addressing: the first entry of each kind and value, -1 empty
};

// Whether the nodes are read in place (the parser's node records have the
// layout checked when the program starts) rather than through the parser's
// calls. Both give the same answers; tests turn the in-place reading off to
// run the calls (not while other threads read documents).
bool XmlDirectNodeAccess();
void SetXmlDirectNodeAccess(bool allowed);

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses text. An empty text gives an empty document (no document element)
    // and succeeds; anything that is not one well-formed element fails, and the
    // document is then empty. `error` receives a short description.
    bool load(const QString& text, QString* error = nullptr);
    // Parses UTF-8 bytes as they are (the caller has decoded the wire bytes).
    bool loadUtf8(const QByteArray& utf8, QString* error = nullptr);
    // Parses a body received from a device: read as UTF-8 when it is valid
    // UTF-8, else as Latin-1 (the wire rule of FromWire).
    bool loadWire(const QByteArray& body, QString* error = nullptr);

    bool isEmpty() const { return documentElement().isNull(); }
    XmlNode documentElement() const;

private:
    bool loadChecked(const QByteArray& utf8, bool nul, QString* error);
    std::unique_ptr<pugi::xml_document> m_doc;
};

} // namespace corvane
