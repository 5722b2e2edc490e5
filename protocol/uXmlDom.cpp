#include "protocol/uXmlDom.h"

#include "protocol/uCorvaneErrors.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace corvane {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Element names are stored as their local names (see XmlDocument::loadUtf8).
inline const char* localPart(const char* name) { return name; }

// Pre-order step without recursion: down, else right, else up until a right sibling exists;
// none once the walk is back at the root.
inline pugi::xml_node nextInPreOrder(pugi::xml_node n, const pugi::xml_node& root)
{
    if (pugi::xml_node child = n.first_child())
        return child;
    while (n && n != root && !n.next_sibling())
        n = n.parent();
    if (!n || n == root)
        return pugi::xml_node();
    return n.next_sibling();
}

// Drops the "ns:" prefix of every element name in one walk, so that every
// later match is a plain comparison of local names.
void stripPrefixes(pugi::xml_node root)
{
    pugi::xml_node n = root;
    while (n) {
        if (n.type() == pugi::node_element) {
            const char* name = n.name();
            if (const char* colon = std::strrchr(name, ':'))
                n.set_name(std::string(colon + 1).c_str());
        }
        n = nextInPreOrder(n, root);
    }
}

bool isText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

} // namespace

bool XmlNode::isElement() const { return wrap(m_node).type() == pugi::node_element; }

QString XmlNode::localName() const
{
    if (!isElement())
        return QString();
    return QString::fromUtf8(localPart(wrap(m_node).name()));
}

bool XmlNode::hasLocalName(const char* name) const
{
    return isElement() && std::strcmp(localPart(wrap(m_node).name()), name) == 0;
}

XmlNode XmlNode::firstChild() const { return XmlNode(wrap(m_node).first_child().internal_object()); }
XmlNode XmlNode::nextSibling() const { return XmlNode(wrap(m_node).next_sibling().internal_object()); }
XmlNode XmlNode::parent() const { return XmlNode(wrap(m_node).parent().internal_object()); }

XmlNode XmlNode::firstChildElement(const char* name) const
{
    for (pugi::xml_node c = wrap(m_node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && std::strcmp(localPart(c.name()), name) == 0)
            return XmlNode(c.internal_object());
    }
    return XmlNode();
}

bool XmlNode::hasAttribute(const char* name) const
{
    return isElement() && static_cast<bool>(wrap(m_node).attribute(name));
}

QString XmlNode::attribute(const char* name) const
{
    if (!isElement())
        return QString();
    const pugi::xml_attribute a = wrap(m_node).attribute(name);
    return a ? QString::fromUtf8(a.value()) : QString();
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
    const pugi::xml_attribute a = wrap(m_node).attribute(name);
    if (!a)
        return false;
    const char* v = a.value();
    const size_t len = std::strlen(v);
    return len == static_cast<size_t>(utf8Value.size()) && std::memcmp(v, utf8Value.constData(), len) == 0;
}

bool XmlNode::isSingleText() const
{
    const pugi::xml_node n = wrap(m_node);
    const pugi::xml_node c = n.first_child();
    return c && !c.next_sibling() && isText(c);
}

QString XmlNode::singleText() const
{
    if (!isSingleText())
        return QString();
    return QString::fromUtf8(wrap(m_node).first_child().value());
}

XmlNode FindXmlElement(XmlNode start, const char* element, const char* attr, const QByteArray& utf8Value)
{
    if (start.isNull())
        return XmlNode();
    const pugi::xml_node root = wrap(start.internal());
    pugi::xml_node n = root;
    while (n) {
        const char* name = n.name();
        if (name[0] == element[0] && std::strcmp(name, element) == 0 && n.type() == pugi::node_element) {
            const XmlNode candidate(n.internal_object());
            if (candidate.attributeEquals(attr, utf8Value))
                return candidate;
        }
        n = nextInPreOrder(n, root);
    }
    return XmlNode();
}

QHash<QByteArray, XmlNode> IndexXmlElements(XmlNode start, const char* element, const char* attr)
{
    QHash<QByteArray, XmlNode> index;
    if (start.isNull())
        return index;
    const pugi::xml_node root = wrap(start.internal());
    for (pugi::xml_node n = root; n; n = nextInPreOrder(n, root)) {
        if (n.type() != pugi::node_element || std::strcmp(n.name(), element) != 0)
            continue;
        const pugi::xml_attribute a = n.attribute(attr);
        if (!a)
            continue;
        const QByteArray value(a.value());
        if (!index.contains(value))
            index.insert(value, XmlNode(n.internal_object()));
    }
    return index;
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
    m_doc->reset();
    if (utf8.isEmpty())
        return true;
    auto fail = [&](const QString& why) {
        m_doc->reset();
        if (error)
            *error = why;
        return false;
    };
    if (utf8.contains('\0'))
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
    if (utf8.contains(':'))
        stripPrefixes(wrap(documentElement().internal()));
    return true;
}

bool XmlDocument::loadWire(const QByteArray& body, QString* error)
{
    // Valid UTF-8 goes to the parser as it is, without a round trip through QString.
    if (body.isValidUtf8())
        return loadUtf8(body, error);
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
