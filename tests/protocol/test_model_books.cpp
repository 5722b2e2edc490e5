/*
 * Checks the contact, provider, profile and book records and the lists that hold them: their exact
 * XML, lookups, resets and behaviour outside the valid range. Providers get the closest look,
 * because a provider list has fixed slots that are filled in place, and a slot counts as free by
 * its configured name alone. Lookups differ between the lists in how they treat case and missing
 * entries, and the tests pin each of these down. The locale is the one global setting that is
 * changed, and it is restored.
 */
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// A provider has two names: the object name identifies the slot, and the configured name tells
// whether the slot is in use.
std::unique_ptr<TProvider> slot(const QString& objectName, const QString& confName)
{
    auto p = std::make_unique<TProvider>();
    p->SetName(objectName);
    p->Conf.SetName(confName);
    return p;
}

std::unique_ptr<TProfile> profile(const QString& name)
{
    auto p = std::make_unique<TProfile>();
    p->Name = name;
    return p;
}
} // namespace

// The comparison covers every blank, including the one before CR LF after each field. The percent
// sign must come through unchanged, and an empty phone number still gets its element.
TEST(ModelBooks, ContactWriterExactLayout)
{
    TContact c;
    c.ObjectName = "contact_1";
    c.Name = "Studio 50%";
    c.Uri = "sip:studio@example.org";
    c.Phone1 = "123";
    c.Phone2 = "";
    EXPECT_EQ(c.GetXml(), QString("         <object name=\"contact_1\">\r\n"
                                  "           <configuration>\r\n"
                                  "              <name>Studio 50%</name> \r\n"
                                  "              <uri>sip:studio@example.org</uri> \r\n"
                                  "              <phone1>123</phone1> \r\n"
                                  "              <phone2></phone2> \r\n"
                                  "           </configuration>\r\n"
                                  "         </object>"));
}

// Quotation marks are escaped in the object name, which stands in an attribute, but stay as they
// are in element text. A value that looks like a closing tag must remain plain text.
TEST(ModelBooks, ContactWriterEscapesMarkup)
{
    TContact c;
    c.ObjectName = "c\"1\"&<2>";
    c.Name = "R&D <Studio> \"A\"";
    c.Uri = "sip:a&b@x";
    c.Phone1 = "<1>";
    c.Phone2 = "</phone2><evil/>";
    EXPECT_EQ(c.GetXml(), QString("         <object name=\"c&quot;1&quot;&amp;&lt;2&gt;\">\r\n"
                                  "           <configuration>\r\n"
                                  "              <name>R&amp;D &lt;Studio&gt; \"A\"</name> \r\n"
                                  "              <uri>sip:a&amp;b@x</uri> \r\n"
                                  "              <phone1>&lt;1&gt;</phone1> \r\n"
                                  "              <phone2>&lt;/phone2&gt;&lt;evil/&gt;</phone2> \r\n"
                                  "           </configuration>\r\n"
                                  "         </object>"));
}

// A provider whose configuration was never set is written with the defaults of a free slot. The
// uneven indentation, three blanks before the opening tag and nine before the closing one, is part
// of the expected text.
TEST(ModelBooks, ProviderWriterOfDefaultSlot)
{
    TProvider p;
    EXPECT_TRUE(p.Name.isEmpty());
    p.SetName("provider_3");
    EXPECT_EQ(p.GetXml(), QString("   <object name=\"provider_3\">\r\n"
                                  "           <configuration>\r\n"
                                  "              <name> empty provider </name> \r\n"
                                  "              <host>sip.example.com</host> \r\n"
                                  "              <port>5060</port> \r\n"
                                  "              <domain>example.com</domain> \r\n"
                                  "              <register>yes</register> \r\n"
                                  "              <expires>60</expires> \r\n"
                                  "              <sip_interface>dev_ethernet_1</sip_interface> \r\n"
                                  "           </configuration>\r\n"
                                  "         </object>"));

    p.Conf.SetName("A&B");
    p.Conf.SetRegister(false);
    // An interface number without a known name is written as "Unknown" instead of being left out.
    p.Conf.SetSipInterface(9);
    p.Conf.SetPort(5070);
    const QString xml = p.GetXml();
    EXPECT_TRUE(xml.contains("              <name>A&amp;B</name> \r\n"));
    EXPECT_TRUE(xml.contains("<register>no</register>"));
    EXPECT_TRUE(xml.contains("<sip_interface>Unknown</sip_interface>"));
    EXPECT_TRUE(xml.contains("<port>5070</port>"));

    // Resetting puts the configuration back to its defaults but keeps the object name, so the slot
    // can still be addressed and counts as free again.
    p.Reset();
    EXPECT_EQ(p.Name, QString("provider_3"));
    EXPECT_EQ(p.Conf.Name, QString(" empty provider "));
    EXPECT_TRUE(p.Conf.Register);
}

TEST(ModelBooks, UseEmptySlotFillsHighestFreeSlot)
{
    TProviderList list;
    // Slots 2 and 4 are free and 1, 3 and 5 are taken, so the order of filling can be told from
    // the names returned.
    for (int i = 1; i <= 5; ++i)
        list.Add(slot(QString("provider_%1").arg(i), (i == 2 || i == 4) ? " empty provider " : "used"));
    EXPECT_EQ(list.EmptyCount(), 2);

    // Starts with a wrong value to show that the call overwrites it.
    QString objectName = "stale";
    // The search takes the last free slot, so provider_4 is filled before provider_2. The slot's
    // object name comes back through the last argument.
    list.UseEmptySlot("Prov", "sip.prov.net", 5080, "prov.net", false, 300, 1, objectName);
    EXPECT_EQ(objectName, QString("provider_4"));
    const TProvider* filled = list.FindByName("provider_4");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->Conf.Name, QString("Prov"));
    EXPECT_EQ(filled->Conf.Host, QString("sip.prov.net"));
    EXPECT_EQ(filled->Conf.Port, 5080);
    EXPECT_EQ(filled->Conf.Domain, QString("prov.net"));
    EXPECT_FALSE(filled->Conf.Register);
    EXPECT_EQ(filled->Conf.Expires, 300);
    EXPECT_EQ(filled->Conf.SipInterface, 1);
    EXPECT_EQ(list.EmptyCount(), 1);

    list.UseEmptySlot("P2", "h", 1, "d", true, 1, 0, objectName);
    EXPECT_EQ(objectName, QString("provider_2"));
    // With no slot left, nothing is stored and the object name comes back empty. That is how the
    // caller learns that the list is full.
    list.UseEmptySlot("P3", "h", 1, "d", true, 1, 0, objectName);
    EXPECT_TRUE(objectName.isEmpty());
    EXPECT_EQ(list.At(0)->Conf.Name, QString("used"));
    EXPECT_EQ(list.EmptyCount(), 0);
}

// A slot is free only if its name matches exactly, with a blank on both sides and in lower case.
// Of these three names just the first qualifies.
TEST(ModelBooks, EmptyCountNeedsBothBlanks)
{
    TProviderList list;
    list.Add(slot("a", " empty provider "));
    list.Add(slot("b", "empty provider"));
    list.Add(slot("c", " Empty provider "));
    EXPECT_EQ(list.EmptyCount(), 1);
}

// The two names differ only in case. The exact search finds the second entry, while the search
// that ignores case stops at the first.
TEST(ModelBooks, ProviderLookups)
{
    TProviderList list;
    list.Add(slot("Provider_1", "x"));
    list.Add(slot("provider_1", "y"));
    EXPECT_EQ(list.FindByName("provider_1"), list.At(1));
    EXPECT_EQ(list.FindByName("PROVIDER_1"), nullptr);
    EXPECT_EQ(list.FindByNameNoCase("PROVIDER_1"), list.At(0));
    EXPECT_EQ(list.FindByNameNoCase("provider_2"), nullptr);

    // An index past the end gives a default provider by value, not an error, and adds nothing to
    // the list.
    TProvider fresh = list.GetItem(7);
    EXPECT_TRUE(fresh.Name.isEmpty());
    EXPECT_EQ(fresh.Conf.Name, QString(" empty provider "));
    EXPECT_EQ(list.GetItem(1).Conf.Name, QString("y"));
    EXPECT_EQ(list.Count(), 2);
}

TEST(ModelBooks, ContactListAndOutOfRangeItems)
{
    TContactList list;
    // The id is the last argument and is stored as given.
    list.AddContact("obj_9", "Name", 3, "1", "2", "sip:u@h", 42);
    auto c = std::make_unique<TContact>();
    c->Id = 99;
    c->Name = "Second";
    // Adding a ready-made contact replaces its id with its position, so 99 becomes 1. An id set
    // beforehand is lost.
    list.Add(std::move(c));
    EXPECT_EQ(list.At(0)->Id, 42);
    EXPECT_EQ(list.At(0)->InterfaceId, 3);
    EXPECT_EQ(list.At(0)->Uri, QString("sip:u@h"));
    EXPECT_EQ(list.At(1)->Id, 1);  // its index

    // These are the indexes just outside a list of two. GetItem answers with a blank contact of id
    // -1, while At answers with null.
    for (int index : {-1, 2}) {
        TContact none = list.GetItem(index);
        EXPECT_EQ(none.Id, -1);
        EXPECT_TRUE(none.ObjectName.isEmpty() && none.Name.isEmpty() && none.Phone1.isEmpty()
                    && none.Phone2.isEmpty() && none.Uri.isEmpty());
        EXPECT_EQ(none.InterfaceId, 0);
    }
    EXPECT_EQ(list.At(-1), nullptr);

    TContact* first = list.At(0);
    // The interface id survives a reset, unlike the id and the name.
    first->Reset();
    EXPECT_EQ(first->Id, -1);
    EXPECT_TRUE(first->Name.isEmpty());
    EXPECT_EQ(first->InterfaceId, 3);
}

TEST(ModelBooks, CompareContactsByNameFollowsLocale)
{
    TContact lower;
    lower.Name = "b";
    TContact capital;
    capital.Name = "A";
    TContact same;
    same.Name = "b";
    // By character codes "A" (65) < "b" (98) as well; "a" and "B" tell the orders apart.
    TContact a;
    a.Name = "a";
    TContact bigB;
    bigB.Name = "B";
    EXPECT_EQ(CompareContactsByName(capital, lower), -1);
    EXPECT_EQ(CompareContactsByName(lower, capital), 1);
    EXPECT_EQ(CompareContactsByName(lower, same), 0);
    // Holds the current default locale so it can be put back below. Otherwise the tests that
    // follow would run under the one set here.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CompareContactsByName(a, bigB), -1);  // by codes "B" (66) would come first
    EXPECT_EQ(CompareContactsByName(bigB, a), 1);
    QLocale::setDefault(saved);
}

TEST(ModelBooks, ProfilesAndTheirLists)
{
    TProfileList list;
    TProfile* p = list.Add(profile("Profile_1"));
    p->Conf.SetName("Music");
    p->Conf.Formats.AddAutosync();
    list.Add(profile("profile_2"));
    // Profiles are found whatever the case, unlike FindByName on providers.
    EXPECT_EQ(list.FindByName("PROFILE_1"), p);
    EXPECT_EQ(list.FindByName("profile_3"), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(0)->Conf.Formats.Count(), 1);

    // Stored profile rows follow the same rules: null outside the range and a name search that
    // ignores case.
    TProfilDDBBList db;
    auto row = std::make_unique<TProfileDDBB>();
    row->IdProfile = 12;
    row->IdCorvaneDDBB = 0;
    row->Name = "IdObj";
    TProfileDDBB* stored = db.Add(std::move(row));
    EXPECT_EQ(db.GetItem(0), stored);
    EXPECT_EQ(db.GetItem(0)->IdProfile, 12);
    EXPECT_EQ(db.GetItem(1), nullptr);
    EXPECT_EQ(db.FindByName("idobj"), stored);
}

TEST(ModelBooks, BookListAndObjectListClear)
{
    TBookList books;
    books.AddBook(5, "Studio", 1, 5);
    EXPECT_EQ(books.At(0)->Kind, 1);
    // A missing book comes back as a blank one with Kind 2, not 0, so Kind alone does not show
    // that it is missing.
    TBook none = books.GetItem(3);
    EXPECT_EQ(none.Id, -1);
    EXPECT_EQ(none.Kind, 2);
    EXPECT_EQ(none.OwnerId, -1);
    EXPECT_TRUE(none.Name.isEmpty());

    TObjectList objects;
    objects.Providers.Add(slot("provider_1", " empty provider "));
    objects.Contacts.AddContact("c", "n", 0, "", "", "", 0);
    objects.Profiles.Add(profile("p"));
    // Clearing empties contacts and profiles but leaves the provider slots in place, since those
    // are refilled and not added anew.
    objects.Clear();
    EXPECT_EQ(objects.Providers.Count(), 1);
    EXPECT_EQ(objects.Contacts.Count(), 0);
    EXPECT_EQ(objects.Profiles.Count(), 0);
}
