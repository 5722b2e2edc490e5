// Chooses the DOM for received bodies: parses realistic replies of about
// 40, 80 and 180 KiB with pugixml (our XmlDocument) and with QDomDocument,
// bare and with a full walk that reads every element name, attribute and text.
#include "protocol/uWireText.h"
#include "protocol/uXmlDom.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads the file anew on each call, so body() calls it only while building a size class. A file
// that can't be opened ends the whole process with status 1, so no benchmark times an empty body.
QByteArray fixture()
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/system_two_channel.xml"));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fixture missing\n");
        std::exit(1);
    }
    return f.readAll();
}

// Body of the given size class: 0 the interface list alone (~40 KiB), 1 the whole
// "system" reply (~80 KiB), 2 the reply with a contact book of some 400 more entries (~180 KiB).
const QByteArray& body(int which)
{
    // An empty entry means not built yet. The returned reference stays valid because the array is
    // static. The index must stay within 0 to 2.
    static QByteArray bodies[3];
    if (!bodies[which].isEmpty())
        return bodies[which];
    const QByteArray sys = fixture();
    if (which == 1) {
        bodies[1] = sys;
    } else if (which == 0) {
        const qsizetype from = sys.indexOf("<list name=\"list_interface\"");
        // The 7 is the length of the closing tag, so the slice includes it. The first closing tag
        // after the start ends the slice, so a list nested inside would cut it short.
        const qsizetype to = sys.indexOf("</list>", from) + 7;
        bodies[0] = "<?xml version=\"1.0\"?>\r\n<message type=\"query-results\">\r\n<results id=\"4\">\r\n"
                    + sys.mid(from, to - from) + "\r\n</results>\r\n</message>\r\n";
    } else {
        QByteArray contacts;
        // The number added to 10000 keeps each phone number at nine digits: 935410000 for the
        // first entry, 935410399 for the last.
        for (int i = 0; i < 400; ++i)
            contacts += QByteArray("      <object type=\"obj_contact\" name=\"contact_x") + QByteArray::number(i)
                        + "\">\r\n        <configuration>\r\n          <name>Remote studio " + QByteArray::number(i)
                        + "</name>\r\n          <phone1>9354" + QByteArray::number(10000 + i)
                        + "</phone1>\r\n          <phone2></phone2>\r\n          <uri>sip:remote" + QByteArray::number(i)
                        + "@corvane.example</uri>\r\n        </configuration>\r\n      </object>\r\n";
        QByteArray big = sys;
        // The inner search finds the contact list and the outer one the first items end tag after
        // it, so the new entries become the last items of that list and not of an earlier one.
        const qsizetype at = big.indexOf("</items>", big.indexOf("<list name=\"list_contact\""));
        big.insert(at, contacts);
        bodies[2] = big;
    }
    return bodies[which];
}

// Adds up the lengths of what it reads, so that the reads have a result the caller can keep alive.
// A null root adds nothing.
void walkPugi(const corvane::XmlNode& root, qint64& sink)
{
    // Iterative pre-order walk.
    corvane::XmlNode n = root;
    while (!n.isNull()) {
        if (n.isElement()) {
            sink += n.localName().size();
            sink += n.attribute("name").size() + n.attribute("value").size();
            sink += n.singleText().size();
        }
        if (corvane::XmlNode c = n.firstChild()) {
            n = c;
            continue;
        }
        // Climbs to the nearest node with a next sibling, but never above the root. For a root
        // holding b and d, with c inside b, the order is root, b, c, then up to b and across to d;
        // after d the climb reaches the root and the walk ends without touching the root's own
        // siblings.
        while (!n.isNull() && !(n == root) && n.nextSibling().isNull())
            n = n.parent();
        if (n.isNull() || n == root)
            break;
        n = n.nextSibling();
    }
}

// Counts the element children of the node passed in, not that node itself, and recurses once per
// nesting level.
void walkDom(const QDomNode& root, qint64& sink)
{
    for (QDomNode c = root.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isElement()) {
            const QDomElement e = c.toElement();
            sink += e.localName().size();
            sink += e.attribute(QStringLiteral("name")).size() + e.attribute(QStringLiteral("value")).size();
            // Text counts only as the sole child: "Remote studio 5" adds 15, while an empty phone2
            // or an element with child elements adds nothing here.
            if (e.childNodes().count() == 1 && e.firstChild().isText())
                sink += e.firstChild().nodeValue().size();
            walkDom(c, sink);
        }
    }
}

void BM_WireDecode(benchmark::State& state)
{
    const QByteArray& b = body(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::FromWire(b).toUtf8());
    // The rate counts the received bytes, not the decoded text, so the figures of all five
    // benchmarks compare directly.
    state.SetBytesProcessed(state.iterations() * b.size());
    state.SetLabel(std::to_string(b.size() / 1024) + " KiB");
}

void BM_PugiParse(benchmark::State& state)
{
    const QByteArray& b = body(static_cast<int>(state.range(0)));
    // Decoded before the loop, so the parse time leaves out this step, which BM_WireDecode
    // measures together with a conversion back to UTF-8.
    const QString text = corvane::FromWire(b);
    for (auto _ : state) {
        // A new document per pass puts its construction and release into the measured time.
        corvane::XmlDocument doc;
        if (!doc.load(text))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.documentElement());
    }
    state.SetBytesProcessed(state.iterations() * b.size());
    state.SetLabel(std::to_string(b.size() / 1024) + " KiB");
}

void BM_PugiParseWalk(benchmark::State& state)
{
    const QByteArray& b = body(static_cast<int>(state.range(0)));
    const QString text = corvane::FromWire(b);
    qint64 sink = 0;
    for (auto _ : state) {
        corvane::XmlDocument doc;
        doc.load(text);
        walkPugi(doc.documentElement(), sink);
    }
    // Using the sum after the loop keeps the compiler from dropping the walk.
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(state.iterations() * b.size());
    state.SetLabel(std::to_string(b.size() / 1024) + " KiB");
}

void BM_QDomParse(benchmark::State& state)
{
    const QByteArray& b = body(static_cast<int>(state.range(0)));
    const QString text = corvane::FromWire(b);
    for (auto _ : state) {
        QDomDocument doc;
        // The true turns on namespace processing, without which localName() in walkDom would
        // return an empty string.
        if (!doc.setContent(text, true))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.documentElement());
    }
    state.SetBytesProcessed(state.iterations() * b.size());
    state.SetLabel(std::to_string(b.size() / 1024) + " KiB");
}

void BM_QDomParseWalk(benchmark::State& state)
{
    const QByteArray& b = body(static_cast<int>(state.range(0)));
    const QString text = corvane::FromWire(b);
    qint64 sink = 0;
    for (auto _ : state) {
        QDomDocument doc;
        doc.setContent(text, true);
        // Starts at the document, so that the document element is counted as its child, as
        // walkPugi counts its root.
        walkDom(doc, sink);
    }
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(state.iterations() * b.size());
    state.SetLabel(std::to_string(b.size() / 1024) + " KiB");
}

} // namespace

// The range includes both ends, giving body() the indexes 0, 1 and 2.
BENCHMARK(BM_WireDecode)->DenseRange(0, 2);
BENCHMARK(BM_PugiParse)->DenseRange(0, 2);
BENCHMARK(BM_PugiParseWalk)->DenseRange(0, 2);
BENCHMARK(BM_QDomParse)->DenseRange(0, 2);
BENCHMARK(BM_QDomParseWalk)->DenseRange(0, 2);
BENCHMARK_MAIN();
