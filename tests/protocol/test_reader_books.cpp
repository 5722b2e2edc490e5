/*
 * Feeds small XML replies to the reader and checks what lands in the contact, provider and profile
 * books. Each case loads its XML into a fresh reader first and then calls one read method, which
 * takes just the book because the reader already holds the document. The list replies share one id
 * and differ by list name, while the replies with added objects have no list and are told apart by
 * their results id. Broken input gets as much attention as good input: some entries are dropped
 * quietly, one number falls back, and others raise EConvertError.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneErrors.h"

#include <gtest/gtest.h>

#include "reader_test_support.h"

namespace {

// Contacts, providers and profiles all go out under id 25, so the list name is what tells these
// replies apart. The objects are inserted as they are and must already be well-formed XML.
QString List(const char* name, const QString& objects)
{
    return corvane::test::ListReply(25, QLatin1String(name), objects);
}

// The configuration goes in unescaped, so callers write entities themselves. An empty string
// leaves an object with no configuration element at all.
QString Contact(const char* object, const QString& configuration)
{
    return QStringLiteral("<object type=\"obj_contact\" name=\"%1\">%2</object>").arg(QLatin1String(object), configuration);
}

using corvane::test::Load;

} // namespace

TEST(ReaderBooks, ContactsWithoutConfigurationOrNameAreSkipped)
{
    TContactList book;
    // This entry must be gone after the read: the count of 2 below leaves no room for it, so
    // ReadListContact replaces what the book held.
    book.AddContact("old", "Old", 0, {}, {}, {}, 0);
    TdmXMLCorvaneBrisal reader;
    // Five objects, two survivors. The second has no configuration, the third has an empty name in
    // spite of its phone number, and the fourth has a name inside but none on the object itself.
    Load(reader, List("list_contact",
                      Contact("obj_contact_1", "<configuration><name>A &amp; B</name><phone1>1</phone1><phone2>2</phone2><uri>sip:a</uri></configuration>")
                          + Contact("obj_contact_2", QString())
                          + Contact("obj_contact_3", "<configuration><name></name><phone1>3</phone1></configuration>")
                          + QStringLiteral("<object><configuration><name>no object name</name></configuration></object>")
                          + Contact("obj_contact_4", "<configuration><name>Only name</name></configuration>")));
    reader.ReadListContact(&book);
    ASSERT_EQ(book.Count(), 2);
    const TContact* a = book.At(0);
    EXPECT_EQ(a->Id, 0);
    EXPECT_EQ(a->ObjectName, "obj_contact_1");
    EXPECT_EQ(a->Name, "A & B");
    EXPECT_EQ(a->Phone1, "1");
    EXPECT_EQ(a->Phone2, "2");
    EXPECT_EQ(a->Uri, "sip:a");
    const TContact* b = book.At(1);
    // Ids number the kept contacts, not the objects in the XML: obj_contact_4 is the fifth object
    // but the second one kept, so it gets 1.
    EXPECT_EQ(b->Id, 1);
    EXPECT_EQ(b->ObjectName, "obj_contact_4");
    EXPECT_TRUE(b->Phone1.isEmpty() && b->Phone2.isEmpty() && b->Uri.isEmpty());
}

TEST(ReaderBooks, ProviderValues)
{
    TProviderList book;
    TdmXMLCorvaneBrisal reader;
    Load(reader, List("list_provider",
                      QStringLiteral("<object name=\"p1\"><configuration><name>P</name><host>h</host><port>5070</port>"
                                     "<domain>d</domain><register>NO</register><expires>soon</expires>"
                                     "<sip_interface>dev_ethernet_2</sip_interface></configuration></object>"
                                     "<object name=\"p2\"><configuration/></object>"
                                     "<object name=\"p3\"/>")));
    reader.ReadListProvider(&book);
    // An empty configuration element is enough to make a provider, a missing one is not, hence p1
    // and p2 but no p3.
    ASSERT_EQ(book.Count(), 2);
    const TProvider* p = book.At(0);
    EXPECT_EQ(p->Name, "p1");
    EXPECT_EQ(p->Conf.Name, "P");
    EXPECT_EQ(p->Conf.Host, "h");
    EXPECT_EQ(p->Conf.Port, 5070);
    EXPECT_EQ(p->Conf.Domain, "d");
    EXPECT_FALSE(p->Conf.Register);
    // The expiry tolerates bad text and falls back to 60 without ending the read, while bad text
    // in the port raises, as the next test shows.
    EXPECT_EQ(p->Conf.Expires, 60);  // not a number
    // The XML counts interfaces from 1 and the field from 0, so dev_ethernet_2 becomes 1.
    EXPECT_EQ(p->Conf.SipInterface, 1);
    // An empty configuration still gives a provider, with the slot defaults.
    const TProviderConf defaults;
    EXPECT_EQ(book.At(1)->Name, "p2");
    EXPECT_EQ(book.At(1)->Conf.Name, defaults.Name);
    EXPECT_EQ(book.At(1)->Conf.Expires, defaults.Expires);
}

TEST(ReaderBooks, ABadNumberEndsTheListAndKeepsWhatCameBefore)
{
    TProviderList book;
    TdmXMLCorvaneBrisal reader;
    Load(reader, List("list_provider",
                      QStringLiteral("<object name=\"p1\"><configuration><port>5060</port></configuration></object>"
                                     "<object name=\"p2\"><configuration><port>x</port></configuration></object>"
                                     "<object name=\"p3\"><configuration/></object>")));
    // The port of p2 makes the exception leave the method. No half-filled p2 stays behind, and p3
    // is not in the book although its XML is fine.
    EXPECT_THROW(reader.ReadListProvider(&book), EConvertError);
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(book.At(0)->Name, "p1");
}

TEST(ReaderBooks, ProfileCodingsInDocumentOrder)
{
    TProfileList book;
    TdmXMLCorvaneBrisal reader;
    Load(reader, List("list_profile",
                      QStringLiteral("<object name=\"obj_profile_1\"><configuration><name>Mixed</name><profile_formats>"
                                     "<profile_format><format>format_g711</format><display_name>G.711</display_name>"
                                     "<mode>MONO</mode><samplerate>8000</samplerate><bitrate>64000</bitrate><law>A_LAW</law></profile_format>"
                                     "<other><format>format_mp2</format></other>"
                                     "<profile_format><format>format_pcm</format><samplebits>24</samplebits></profile_format>"
                                     "</profile_formats></configuration></object>"
                                     "<object name=\"obj_profile_2\"><configuration><name>Bare</name></configuration></object>"
                                     "<object name=\"obj_profile_3\"><configuration><profile_formats/></configuration></object>")));
    reader.ReadListProfile(&book);
    // obj_profile_2 has a name but no formats and is kept; obj_profile_3 has an empty format block
    // but no name and is not.
    ASSERT_EQ(book.Count(), 2);
    const TProfile* p = book.GetItem(0);
    EXPECT_EQ(p->Name, "obj_profile_1");
    EXPECT_EQ(p->Conf.Name, "Mixed");
    // The element called other is passed over even though it holds a format, so three children
    // give two codings.
    ASSERT_EQ(p->Conf.Formats.Count(), 2);
    const TAudioFormats* g711 = p->Conf.Formats.GetItem(0);
    EXPECT_EQ(g711->format, "format_g711");
    EXPECT_EQ(g711->display_name, "G.711");
    EXPECT_EQ(g711->samplerate, 8000);
    EXPECT_EQ(g711->bitrate, 64000);
    EXPECT_EQ(g711->law, "A_LAW");
    // -1 stands for a number the coding did not give, which keeps it apart from a real 0.
    EXPECT_EQ(g711->samplebits, -1);
    const TAudioFormats* pcm = p->Conf.Formats.GetItem(1);
    EXPECT_EQ(pcm->format, "format_pcm");
    EXPECT_EQ(pcm->samplebits, 24);
    EXPECT_EQ(pcm->bitrate, -1);
    EXPECT_EQ(book.GetItem(1)->Conf.Formats.Count(), 0);
}

TEST(ReaderBooks, AddedObjectsOfAnUpdateReply)
{
    const QString objects = Contact("obj_contact_8", "<configuration><name>Eight</name></configuration>")
                            + Contact("obj_contact_9", "<configuration><name>Nine</name></configuration>");
    {
        TContactList list;
        list.AddContact("obj_contact_1", "One", 0, {}, {}, {}, 0);
        TdmXMLCorvaneBrisal reader;
        Load(reader, QStringLiteral("<message type=\"update-results\"><results id=\"105\" status=\"ok\">%1</results></message>").arg(objects));
        reader.ReadAddedContacts(&list);
        // Unlike the list read, this one keeps the contact already there and goes on numbering
        // after it, so the second new contact gets id 2.
        ASSERT_EQ(list.Count(), 3);
        EXPECT_EQ(list.At(1)->ObjectName, "obj_contact_8");
        EXPECT_EQ(list.At(2)->ObjectName, "obj_contact_9");
        EXPECT_EQ(list.At(2)->Id, 2);
    }
    {
        // The id is compared as text.
        TContactList list;
        TdmXMLCorvaneBrisal reader;
        // 0105 equals 105 as a number, so a numeric comparison would let both contacts in and
        // break the count of 0.
        Load(reader, QStringLiteral("<message type=\"update-results\"><results id=\"0105\" status=\"ok\">%1</results></message>").arg(objects));
        reader.ReadAddedContacts(&list);
        EXPECT_EQ(list.Count(), 0);
    }
    {
        // A bad number is swallowed; what was appended stays.
        TProfileList list;
        TdmXMLCorvaneBrisal reader;
        Load(reader, QStringLiteral("<message type=\"update-results\"><results id=\"125\" status=\"ok\">"
                                    "<object name=\"a\"><configuration><name>A</name></configuration></object>"
                                    "<object name=\"b\"><configuration><name>B</name><profile_formats><profile_format>"
                                    "<bitrate>lots</bitrate></profile_format></profile_formats></configuration></object>"
                                    "</results></message>"));
        // The failing bitrate belongs to b, so b is not appended. No exception reaches the caller
        // here, in contrast to ReadListProvider.
        reader.ReadAddedProfiles(&list);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetItem(0)->Name, "a");
    }
}
