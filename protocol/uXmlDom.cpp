#include "protocol/uXmlDom.h"

#include "protocol/uCorvaneErrors.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>
#include <string>

namespace corvane {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Element names are stored as their local names (see XmlDocument::loadUtf8).
inline const char* localPart(const char* name) { return name; }

// Drops the "ns:" prefix of every element name in one walk, so that every
// later match is a plain comparison of local names.
class PrefixStripper final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& n) override
    {
        strip(n);
        return true;
    }
    static void strip(pugi::xml_node& n)
    {
        if (n.type() != pugi::node_element)
            return;
        const char* name = n.name();
        if (const char* colon = std::strrchr(name, ':'))
            n.set_name(std::string(colon + 1).c_str());
    }
};

void stripPrefixes(pugi::xml_node root)
{
    PrefixStripper::strip(root);
    PrefixStripper walker;
    root.traverse(walker);
}

// A byte the parser takes into a name.
inline bool isNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-'
           || c == '.' || c >= 0x80;
}

// True when some element name may hold a ':'. An element's name is the run of
// name bytes right after its '<', so a ':' in one has only name bytes between
// it and that '<'. Colons elsewhere (times, addresses) are passed over; a '<'
// in CDATA can only make the answer true for nothing.
bool mayHavePrefixedName(const QByteArray& utf8)
{
    const char* const begin = utf8.constData();
    const char* const end = begin + utf8.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, ':', size_t(end - p)))) != nullptr; ++p) {
        const char* q = p;
        while (q > begin && isNameByte(static_cast<unsigned char>(q[-1])))
            --q;
        if (q > begin && q[-1] == '<')
            return true;
    }
    return false;
}

// One pass over a body: whether it holds a NUL byte, and whether it is valid
// UTF-8. Bytes of 0x80 and more stand in runs between ASCII bytes, and no
// UTF-8 sequence holds an ASCII byte, so the body is valid UTF-8 when each
// such run is: only those runs go to the full check.
void checkBody(const QByteArray& body, bool& validUtf8, bool& nul)
{
    validUtf8 = true;
    nul = false;
    const char* const begin = body.constData();
    const char* const end = begin + body.size();
    const char* p = begin;
    auto run = [&](const char* at) {
        // `at` holds a byte of 0x80 or more: check its run, go on after it.
        const char* q = at;
        while (q < end && static_cast<unsigned char>(*q) >= 0x80)
            ++q;
        if (validUtf8 && !QByteArrayView(at, q - at).isValidUtf8())
            validUtf8 = false;
        return q;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (;;) {
        // Sixty-four plain bytes (no NUL, none of 0x80 or more) at a time, the usual case.
        while (end - p >= 64) {
            const auto* w = reinterpret_cast<const __m128i*>(p);
            const __m128i a = _mm_loadu_si128(w), b = _mm_loadu_si128(w + 1), c = _mm_loadu_si128(w + 2),
                          d = _mm_loadu_si128(w + 3);
            const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
            const __m128i least = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
            if (_mm_movemask_epi8(_mm_or_si128(any, _mm_cmpeq_epi8(least, zero))) != 0)
                break;
            p += 64;
        }
        if (end - p < 16)
            break;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) != 0)
            nul = true;
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        // Go on right after a run (the next block may look at some bytes again).
        p = high == 0 ? p + 16 : run(p + __builtin_ctz(high));
    }
#endif
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0)
            nul = true;
        if (c >= 0x80)
            p = run(p);
        else
            ++p;
    }
}

bool isText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Node access. The library answers every step of a walk with a call of its
// own; reading its node records in place makes a step a load. The records'
// layout is the library's and not part of its interface, so it is checked
// against the library's own answers once (checkNodeLayout) and the calls are
// used when it differs.
using NodeRec = pugi::xml_node_struct;
using AttrRec = pugi::xml_attribute_struct;

struct RawAttr {
    uintptr_t header;
    char* name;
    char* value;
    RawAttr* prevAttribute;
    RawAttr* nextAttribute;
};

struct RawNode {
    uintptr_t header;
    char* name;
    char* value;
    RawNode* parent;
    RawNode* firstChild;
    RawNode* prevSibling;
    RawNode* nextSibling;
    RawAttr* firstAttribute;
};

constexpr uintptr_t kRawTypeMask = 15;

bool checkNodeLayout();

// Decided while the program starts, before any thread; changed afterwards by
// tests only. A plain flag: the node steps of a walk keep it in a register.
const bool g_layoutMatches = checkNodeLayout();
bool g_direct = g_layoutMatches;
inline bool direct() { return g_direct; }

inline const RawNode* rawOf(const NodeRec* n) { return reinterpret_cast<const RawNode*>(n); }
inline const RawAttr* rawOf(const AttrRec* a) { return reinterpret_cast<const RawAttr*>(a); }
inline NodeRec* recOf(const RawNode* n) { return reinterpret_cast<NodeRec*>(const_cast<RawNode*>(n)); }
inline AttrRec* recOf(const RawAttr* a) { return reinterpret_cast<AttrRec*>(const_cast<RawAttr*>(a)); }

// Each takes a node or attribute that is not null.
inline NodeRec* childOf(NodeRec* n)
{
    return direct() ? recOf(rawOf(n)->firstChild) : pugi::xml_node(n).first_child().internal_object();
}
inline NodeRec* nextOf(NodeRec* n)
{
    return direct() ? recOf(rawOf(n)->nextSibling) : pugi::xml_node(n).next_sibling().internal_object();
}
inline NodeRec* parentOf(NodeRec* n)
{
    return direct() ? recOf(rawOf(n)->parent) : pugi::xml_node(n).parent().internal_object();
}
inline int typeOf(NodeRec* n)
{
    return direct() ? int(rawOf(n)->header & kRawTypeMask) : int(pugi::xml_node(n).type());
}
// "" for a node without a name (text).
inline const char* nameOf(NodeRec* n)
{
    if (!direct())
        return pugi::xml_node(n).name();
    const char* name = rawOf(n)->name;
    return name ? name : "";
}
inline const char* valueOf(NodeRec* n)
{
    if (!direct())
        return pugi::xml_node(n).value();
    const char* value = rawOf(n)->value;
    return value ? value : "";
}
inline AttrRec* firstAttrOf(NodeRec* n)
{
    return direct() ? recOf(rawOf(n)->firstAttribute) : pugi::xml_node(n).first_attribute().internal_object();
}
inline AttrRec* nextAttrOf(AttrRec* a)
{
    return direct() ? recOf(rawOf(a)->nextAttribute) : pugi::xml_attribute(a).next_attribute().internal_object();
}
inline const char* attrNameOf(AttrRec* a)
{
    if (!direct())
        return pugi::xml_attribute(a).name();
    const char* name = rawOf(a)->name;
    return name ? name : "";
}
inline const char* attrValueOf(AttrRec* a)
{
    if (!direct())
        return pugi::xml_attribute(a).value();
    const char* value = rawOf(a)->value;
    return value ? value : "";
}
inline bool isTextType(int type) { return type == pugi::node_pcdata || type == pugi::node_cdata; }

// Every node of a small document read both ways: the same answers, or the calls are used.
bool checkNodeLayout()
{
    static const char text[] = "<r a=\"1\" b=\"\"><x>t<y/></x><![CDATA[c]]><z c=\"2\" d=\"3\"/>u<w><v/></w></r>";
    pugi::xml_document doc;
    if (!doc.load_buffer(text, sizeof text - 1, pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8))
        return false;
    int nodes = 0;
    int elements = 0;
    int texts = 0;
    int attributes = 0;
    bool same = true;
    // A missing name or value reads as "" both ways.
    auto field = [](const char* raw, const char* api) { return raw ? raw == api : api[0] == '\0'; };
    auto check = [&](const pugi::xml_node& n) {
        const RawNode* r = rawOf(n.internal_object());
        ++nodes;
        elements += n.type() == pugi::node_element ? 1 : 0;
        texts += isText(n) ? 1 : 0;
        same = same && int(r->header & kRawTypeMask) == int(n.type()) && field(r->name, n.name())
               && field(r->value, n.value()) && recOf(r->parent) == n.parent().internal_object()
               && recOf(r->firstChild) == n.first_child().internal_object()
               && recOf(r->nextSibling) == n.next_sibling().internal_object();
        const RawAttr* ra = r->firstAttribute;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            ++attributes;
            same = same && ra == rawOf(a.internal_object()) && field(ra->name, a.name())
                   && field(ra->value, a.value());
            if (!same)
                return;
            ra = ra->nextAttribute;
        }
        same = same && ra == nullptr;
    };
    check(doc);
    struct Walker final : pugi::xml_tree_walker {
        std::function<void(const pugi::xml_node&)> f;
        bool for_each(pugi::xml_node& n) override
        {
            f(n);
            return true;
        }
    } walker;
    walker.f = check;
    doc.traverse(walker);
    return same && nodes == 10 && elements == 6 && texts == 3 && attributes == 4;
}

} // namespace

bool XmlDirectNodeAccess() { return g_direct; }

void SetXmlDirectNodeAccess(bool allowed) { g_direct = g_layoutMatches && allowed; }

bool XmlNode::isElement() const { return m_node && typeOf(m_node) == pugi::node_element; }

QString XmlNode::localName() const
{
    if (!isElement())
        return QString();
    return QString::fromUtf8(localPart(nameOf(m_node)));
}

// Names are short: compared in place rather than by a library call.
static inline bool sameName(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0')
            return true;
    }
    return false;
}

bool XmlNode::hasLocalName(const char* name) const
{
    // Text has no name, and the parser keeps elements and text only (no
    // comments, declarations or processing instructions): a name is an element's.
    return m_node && name[0] != '\0' && sameName(localPart(nameOf(m_node)), name);
}

XmlNode XmlNode::firstChild() const { return XmlNode(m_node ? childOf(m_node) : nullptr); }
XmlNode XmlNode::nextSibling() const { return XmlNode(m_node ? nextOf(m_node) : nullptr); }
XmlNode XmlNode::parent() const { return XmlNode(m_node ? parentOf(m_node) : nullptr); }

XmlNode XmlNode::firstChildElement(const char* name) const
{
    if (!m_node)
        return XmlNode();
    // Text has no name ("" never equals a name asked for).
    const char first = name[0];
    for (NodeRec* c = childOf(m_node); c; c = nextOf(c)) {
        const char* n = nameOf(c);
        if (n[0] == first && sameName(localPart(n), name) && typeOf(c) == pugi::node_element)
            return XmlNode(c);
    }
    return XmlNode();
}

namespace {

AttrRec* findAttribute(NodeRec* n, const char* name)
{
    for (AttrRec* a = firstAttrOf(n); a; a = nextAttrOf(a)) {
        if (sameName(attrNameOf(a), name))
            return a;
    }
    return nullptr;
}

} // namespace

bool XmlNode::hasAttribute(const char* name) const { return isElement() && findAttribute(m_node, name) != nullptr; }

QString XmlNode::attribute(const char* name) const
{
    if (!isElement())
        return QString();
    const AttrRec* a = findAttribute(m_node, name);
    return a ? QString::fromUtf8(attrValueOf(const_cast<AttrRec*>(a))) : QString();
}

QString XmlNode::requiredAttribute(const char* name) const
{
    if (!hasAttribute(name))
        throw ECorvaneError(QStringLiteral("Attribute '%1' not found in element '%2'")
                                .arg(QString::fromLatin1(name), localName()));
    return attribute(name);
}

bool XmlNode::attributeEquals(const char* name, const QByteArray& utf8Value) const
{
    if (!isElement())
        return false;
    AttrRec* a = findAttribute(m_node, name);
    if (!a)
        return false;
    const char* v = attrValueOf(a);
    const size_t len = std::strlen(v);
    return len == static_cast<size_t>(utf8Value.size()) && std::memcmp(v, utf8Value.constData(), len) == 0;
}

bool XmlNode::isSingleText() const { return singleTextUtf8() != nullptr; }

QString XmlNode::singleText() const
{
    const char* text = singleTextUtf8();
    return text ? QString::fromUtf8(text) : QString();
}

const char* XmlNode::singleTextUtf8() const
{
    if (!m_node)
        return nullptr;
    NodeRec* c = childOf(m_node);
    if (!c || nextOf(c) || !isTextType(typeOf(c)))
        return nullptr;
    return valueOf(c);
}

const char* XmlNode::attributeUtf8(const char* name) const
{
    // Only elements carry attributes (text has none to find).
    if (!m_node)
        return nullptr;
    AttrRec* a = findAttribute(m_node, name);
    return a ? attrValueOf(a) : nullptr;
}

namespace {

// The first eight bytes of a name, zero after its end.
quint64 nameHead(const char* name, size_t& length)
{
    length = std::strlen(name);
    quint64 head = 0;
    std::memcpy(&head, name, length < 8 ? length : 8);
    return head;
}

} // namespace

XmlBlock::XmlBlock(XmlNode block) : m_block(block)
{
    if (block.isNull())
        return;
    for (NodeRec* c = childOf(block.internal()); c; c = nextOf(c)) {
        if (typeOf(c) != pugi::node_element)
            continue;
        const char* name = localPart(nameOf(c));
        size_t length = 0;
        const quint64 head = nameHead(name, length);
        m_children.append(Child{head, name, XmlNode(c)});
    }
}

XmlNode XmlBlock::firstChildElement(const char* name) const
{
    size_t length = 0;
    const quint64 head = nameHead(name, length);
    for (const Child& c : m_children) {
        if (c.head == head && (length < 8 || sameName(c.name + 8, name + 8)))
            return c.node;
    }
    return XmlNode();
}

namespace {

// Pre-order walk of the subtree of `root`, `root` not included, without
// recursion: visit(node) is called for each node until it answers false.
template <typename Visit>
void walkBelow(NodeRec* root, Visit visit)
{
    NodeRec* n = childOf(root);
    if (!n)
        return;
    for (;;) {
        if (!visit(n))
            return;
        NodeRec* next = childOf(n);
        if (!next) {
            while (!(next = nextOf(n))) {
                n = parentOf(n);
                if (n == root || !n)
                    return;
            }
        }
        n = next;
    }
}

bool isNamed(NodeRec* n, const char* element)
{
    const char* name = nameOf(n);  // "" for text
    return name[0] == element[0] && sameName(name, element) && typeOf(n) == pugi::node_element;
}

class Matcher {
public:
    Matcher(const char* element, const char* attr, const char* const* values, const size_t* lengths, int count,
            XmlNode* found)
        : m_element(element), m_attr(attr), m_values(values), m_lengths(lengths), m_count(count), m_found(found)
    {
        for (int i = 0; i < count; ++i)
            m_missing += found[i].isNull() ? 1 : 0;
    }

    // False once every value has its element.
    bool offer(NodeRec* n)
    {
        if (!isNamed(n, m_element))
            return true;
        AttrRec* a = findAttribute(n, m_attr);
        if (!a)
            return true;
        const char* v = attrValueOf(a);
        const size_t length = std::strlen(v);
        for (int i = 0; i < m_count; ++i) {
            if (m_found[i].isNull() && m_lengths[i] == length && std::memcmp(v, m_values[i], length) == 0) {
                m_found[i] = XmlNode(n);
                --m_missing;
            }
        }
        return m_missing > 0;
    }

private:
    const char* m_element;
    const char* m_attr;
    const char* const* m_values;
    const size_t* m_lengths;
    int m_count;
    XmlNode* m_found;
    int m_missing = 0;
};

} // namespace

XmlNode FindXmlElement(XmlNode start, const char* element, const char* attr, const QByteArray& utf8Value)
{
    XmlNode found;
    const char* value = utf8Value.constData();
    const size_t length = static_cast<size_t>(utf8Value.size());
    FindXmlElements(start, element, attr, &value, &length, 1, &found);
    return found;
}

void FindXmlElements(XmlNode start, const char* element, const char* attr, const char* const* utf8Values,
                     const size_t* lengths, int count, XmlNode* found)
{
    for (int i = 0; i < count; ++i)
        found[i] = XmlNode();
    if (start.isNull() || count <= 0)
        return;
    Matcher matcher(element, attr, utf8Values, lengths, count, found);
    NodeRec* root = start.internal();
    if (!matcher.offer(root))
        return;
    walkBelow(root, [&](NodeRec* n) { return matcher.offer(n); });
}

void FindXmlElements(XmlNode start, const char* element, const char* attr, std::initializer_list<const char*> utf8Values,
                     XmlNode* found)
{
    const int count = static_cast<int>(utf8Values.size());
    size_t lengths[32];
    if (count > 32)
        throw std::length_error("FindXmlElements: too many values");
    int i = 0;
    for (const char* v : utf8Values)
        lengths[i++] = std::strlen(v);
    FindXmlElements(start, element, attr, utf8Values.begin(), lengths, count, found);
}

namespace {

class NameIndexer {
public:
    NameIndexer(const char* const* elements, int count, const char* attr, std::vector<XmlNameIndexEntry>& entries)
        : m_elements(elements), m_count(count), m_attr(attr), m_entries(entries)
    {
        for (int k = 0; k < count; ++k)
            m_first[static_cast<unsigned char>(elements[k][0])] = true;
    }

    void visit(NodeRec* n)
    {
        // Most nodes end at the first byte of their name ("" for text), so that
        // test alone stays here.
        const char* name = nameOf(n);
        if (m_first[static_cast<unsigned char>(name[0])])
            offer(n, name);
    }

    [[gnu::noinline]] void offer(NodeRec* n, const char* name)
    {
        for (int k = 0; k < m_count; ++k) {
            const char* e = m_elements[k];
            if (name[0] != e[0] || name[1] != e[1] || !sameName(name, e))
                continue;
            if (typeOf(n) == pugi::node_element) {
                if (AttrRec* a = findAttribute(n, m_attr)) {
                    const char* v = attrValueOf(a);
                    m_entries.push_back(XmlNameIndexEntry{XmlNode(n), v, std::strlen(v), k, -1});
                }
            }
            break;
        }
    }

private:
    const char* const* m_elements;
    int m_count;
    const char* m_attr;
    std::vector<XmlNameIndexEntry>& m_entries;
    bool m_first[256] = {};
};

// The values told apart are names that mostly differ in their length or last
// bytes ("dev_ana_aud_input_1", "..._2"): those and the kind make the hash.
inline size_t hashOf(int kind, const char* value, size_t length)
{
    quint64 tail = 0;
    if (length >= 8)
        std::memcpy(&tail, value + length - 8, 8);
    else
        for (size_t i = 0; i < length; ++i)
            tail = (tail << 8) | static_cast<unsigned char>(value[i]);
    // Every byte reaches the low bits the table uses.
    quint64 h = tail ^ (quint64(length) << 48) ^ quint64(kind);
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDULL;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    return size_t(h ^ (h >> 33));
}

} // namespace

void XmlNameIndex::clear()
{
    m_root = XmlNode();
    m_attr = nullptr;
    m_elements.clear();
    m_entries.clear();
    m_slots.clear();
}

int XmlNameIndex::kindOf(const char* element) const
{
    for (int k = 0; k < m_elements.size(); ++k) {
        if (std::strcmp(m_elements[k], element) == 0)
            return k;
    }
    return -1;
}

int XmlNameIndex::slotOf(int kind, const char* value, size_t length) const
{
    // The slots are never full (twice the entries), so the probe ends.
    const size_t mask = m_slots.size() - 1;
    for (size_t s = hashOf(kind, value, length) & mask;; s = (s + 1) & mask) {
        const int e = m_slots[s];
        if (e < 0)
            return int(s);
        const XmlNameIndexEntry& entry = m_entries[size_t(e)];
        if (entry.kind == kind && entry.length == length && std::memcmp(entry.value, value, length) == 0)
            return int(s);
    }
}

void XmlNameIndex::build(XmlNode root, std::initializer_list<const char*> elements, const char* attr)
{
    clear();
    if (elements.size() > 8)
        throw std::length_error("XmlNameIndex: too many element names");
    m_root = root;
    m_attr = attr;
    for (const char* e : elements)
        m_elements.append(e);
    if (root.isNull())
        return;
    m_entries.reserve(128);
    NameIndexer indexer(m_elements.constData(), int(m_elements.size()), attr, m_entries);
    NodeRec* top = root.internal();
    indexer.visit(top);
    walkBelow(top, [&](NodeRec* n) {
        indexer.visit(n);
        return true;
    });

    size_t size = 16;
    while (size < m_entries.size() * 2)
        size *= 2;
    m_slots.assign(size, -1);
    std::vector<int> last(m_entries.size(), -1);  // per first entry: the last of its chain
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const XmlNameIndexEntry& entry = m_entries[size_t(i)];
        const int s = slotOf(entry.kind, entry.value, entry.length);
        const int head = m_slots[size_t(s)];
        if (head < 0) {
            m_slots[size_t(s)] = i;
            last[size_t(i)] = i;
        } else {
            m_entries[size_t(last[size_t(head)])].next = i;
            last[size_t(head)] = i;
        }
    }
}

XmlNode XmlNameIndex::find(XmlNode start, int kind, const char* value, size_t length) const
{
    if (m_slots.empty() || kind < 0)
        return XmlNode();
    for (int e = m_slots[size_t(slotOf(kind, value, length))]; e >= 0; e = m_entries[size_t(e)].next) {
        const XmlNode node = m_entries[size_t(e)].node;
        if (start == m_root)
            return node;
        // The first in document order that is the start node or lies below it.
        for (XmlNode n = node; !n.isNull(); n = n.parent()) {
            if (n == start)
                return node;
        }
    }
    return XmlNode();
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const QString& text, QString* error)
{
    if (text.contains(QChar(0))) {
        // Not a character of XML; the parser would take it for the end of the text.
        m_doc->reset();
        if (error)
            *error = QStringLiteral("NUL character in document");
        return false;
    }
    return loadUtf8(text.toUtf8(), error);
}

bool XmlDocument::loadUtf8(const QByteArray& utf8, QString* error)
{
    return loadChecked(utf8, utf8.contains('\0'), error);
}

bool XmlDocument::loadChecked(const QByteArray& utf8, bool nul, QString* error)
{
    m_doc->reset();
    if (utf8.isEmpty())
        return true;
    auto fail = [&](const QString& why) {
        m_doc->reset();
        if (error)
            *error = why;
        return false;
    };
    if (nul)
        return fail(QStringLiteral("NUL character in document"));
    const pugi::xml_parse_result r =
        m_doc->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!r)
        return fail(QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(r.description())).arg(r.offset));
    // Parsed as a fragment so that text beside the element is seen; then exactly
    // one document element and no text beside it.
    int elements = 0;
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            ++elements;
        else if (isText(c))
            return fail(QStringLiteral("text outside the document element"));
    }
    if (elements != 1)
        return fail(elements == 0 ? QStringLiteral("no document element") : QStringLiteral("more than one document element"));
    if (mayHavePrefixedName(utf8))
        stripPrefixes(wrap(documentElement().internal()));
    return true;
}

bool XmlDocument::loadWire(const QByteArray& body, QString* error)
{
    // Valid UTF-8 goes to the parser as it is, without a round trip through QString.
    bool valid = false;
    bool nul = false;
    checkBody(body, valid, nul);
    if (valid)
        return loadChecked(body, nul, error);
    return load(QString::fromLatin1(body), error);
}

XmlNode XmlDocument::documentElement() const
{
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            return XmlNode(c.internal_object());
    }
    return XmlNode();
}

} // namespace corvane
