// Reading XML documents: the same tree as wxWidgets' own loader, long texts in one piece,
// entities never expanded but named, and hostile nesting refused.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "xmlread.h"
#include "xmltest.h"

namespace
{
bool read(const std::string& xml, wxXmlDocument& doc, XmlReadNotes& notes)
{
    wxMemoryInputStream in(xml.data(), xml.size());
    return readXmlDocument(in, doc, notes);
}

// The text of the root's first child, or a mark when there is none.
std::string rootText(const wxXmlDocument& doc)
{
    const wxXmlNode* child = doc.GetRoot() ? doc.GetRoot()->GetChildren() : nullptr;
    return child ? child->GetContent().utf8_string() : "<none>";
}
} // namespace

// Whatever the old loader made of a document without a DTD, the new one makes the same.
TEST(XmlRead, GivesTheTreeOfWxWidgetsOwnLoader)
{
    const char* const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>\n  <A>  Jürgen  </A>\n  <B/>\n  <C>  "
        "</C>\n</R>\n",
        "<R><A>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#228;&#x20AC;</A></R>",
        "<R><A>vor<![CDATA[ <roh> & ]]>nach</A><B><![CDATA[]]></B></R>",
        "<R><!-- eine Anmerkung --><A>x<!--mitten-->y</A><?pi daten?></R>",
        "<R><N Engine=\"nec2c &amp; mehr\" b='2'>Text</N></R>",
        "<R>\r\n\t<A>Zeile 1\r\nZeile 2</A>\n</R>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><A>\xe4\xf6\xfc</A></R>",
    };
    for (const char* xml : documents)
    {
        SCOPED_TRACE(xml);
        wxXmlDocument old;
        wxMemoryInputStream oldBytes(xml, std::strlen(xml));
        ASSERT_TRUE(old.Load(oldBytes, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
        wxXmlDocument doc;
        XmlReadNotes notes;
        ASSERT_TRUE(read(xml, doc, notes));
        EXPECT_EQ(xmlTreeText(doc.GetRoot()), xmlTreeText(old.GetRoot()));
        EXPECT_FALSE(notes.hasDtd);
        EXPECT_TRUE(notes.skippedEntities.empty());
    }
}

// A site plan's image is one text of many megabytes, arriving in many pieces.
TEST(XmlRead, LongTextComesBackWhole)
{
    std::string text;
    for (size_t i = 0; text.size() < (size_t(6) << 20); ++i)
        text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i * 7 % 64];
    text += "&amp;";
    const std::string xml = "<R><Bild>" + text + "</Bild><X>1</X></R>";
    wxXmlDocument doc;
    XmlReadNotes notes;
    ASSERT_TRUE(read(xml, doc, notes));
    const wxXmlNode* image = doc.GetRoot()->GetChildren();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetChildren()->GetNext(), nullptr); // one text node
    EXPECT_TRUE(image->GetNodeContent().utf8_string() == text.substr(0, text.size() - 5) + "&");
    ASSERT_NE(image->GetNext(), nullptr);
    EXPECT_EQ(image->GetNext()->GetNodeContent(), "1");
}

// Entities are never expanded or fetched; those of the document's own are named, and a
// reference no declaration allows is an error as ever.
TEST(XmlRead, EntitiesAreLeftOutAndNamed)
{
    const std::string laughs = "<!DOCTYPE R [" + entityExpansionAttack("l9") + "]>";
    struct Case
    {
        const char* what;
        std::string xml;
        bool ok;
        const char* text; // of the root's first child
        bool dtd;
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        {"predefined and character references",
         "<R>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</R>",
         true,
         "<&>\"'AB",
         false,
         {}},
        {"undeclared entity without DTD", "<R>X&xxe;Y</R>", false, "", false, {}},
        {"internal entity",
         "<!DOCTYPE R [<!ENTITY xxe \"geheim\">]><R>X&xxe;Y&xxe;</R>",
         true,
         "XY",
         true,
         {"xxe"}},
        {"external entity",
         "<!DOCTYPE R [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><R>X&xxe;Y</R>",
         true,
         "XY",
         true,
         {"xxe"}},
        {"external DTD, undeclared entities",
         "<!DOCTYPE R SYSTEM \"file:///etc/passwd\"><R>X&a;Y&b;</R>",
         true,
         "XY",
         true,
         {"a", "b"}},
        {"parameter entity in the DTD",
         "<!DOCTYPE R [<!ENTITY % pe SYSTEM \"file:///etc/passwd\"> %pe;]><R>XY</R>",
         true,
         "XY",
         true,
         {}},
        {"DTD alone", "<!DOCTYPE R [<!ELEMENT R (#PCDATA)>]><R>XY</R>", true, "XY", true, {}},
        {"billion laughs", laughs + "<R>X&l9;Y</R>", true, "XY", true, {"l9"}},
        {"billion laughs in an attribute", laughs + "<R a=\"&l9;\">XY</R>", false, "", true, {}},
        {"undeclared entity in an attribute", "<R a=\"&xxe;\">XY</R>", false, "", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxXmlDocument doc;
        XmlReadNotes notes;
        ASSERT_EQ(read(c.xml, doc, notes), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(doc.GetRoot(), nullptr);
            continue;
        }
        EXPECT_EQ(rootText(doc), c.text);
        EXPECT_EQ(notes.hasDtd, c.dtd);
        EXPECT_EQ(notes.skippedEntities, c.skipped);
    }
}

// Inside attribute values the parser expands declared entities before anyone sees them:
// such values are left out and the entity named; values without one stay.
TEST(XmlRead, AttributesWithEntitiesOfTheDocumentAreLeftOut)
{
    wxXmlDocument doc;
    XmlReadNotes notes;
    ASSERT_TRUE(read("<!DOCTYPE R [<!ENTITY e \"wert\">]>"
                     "<R><A Engine=\"&e;\" b=\"1\"/><B Engine=\"x &amp; &#65;\"/></R>",
                     doc, notes));
    const wxXmlNode* a = doc.GetRoot()->GetChildren();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAttributes(), nullptr);
    ASSERT_NE(a->GetNext(), nullptr);
    EXPECT_EQ(a->GetNext()->GetAttribute("Engine"), "x & A");
    EXPECT_EQ(notes.skippedEntities, std::vector<std::string>{"e"});
}

// What is not a whole well-formed document is refused, and deep nesting too: freeing such a
// tree would overflow the stack.
TEST(XmlRead, RefusesBrokenDocumentsAndLeavesTheOldTree)
{
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    for (int i = 0; i < 100000; ++i)
        nested += "</a>";
    struct Case
    {
        const char* what;
        std::string xml;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no element", "<?xml version=\"1.0\"?>"},
        {"cut off", "<R><A>text</A>"},
        {"crossed tags", "<R><A></R></A>"},
        {"two roots", "<R/><S/>"},
        {"text outside", "<R/>x"},
        {"invalid UTF-8", "<R>\xff\xfe</R>"},
        {"control character", "<R>a&#1;b</R>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-unbekannt\"?><R/>"},
        {"nested far too deep", nested},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxXmlDocument doc;
        doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Alt"));
        XmlReadNotes notes;
        EXPECT_FALSE(read(c.xml, doc, notes));
        ASSERT_NE(doc.GetRoot(), nullptr);
        EXPECT_EQ(doc.GetRoot()->GetName(), "Alt");
    }
    // A sensible depth is no problem.
    wxXmlDocument doc;
    XmlReadNotes notes;
    EXPECT_TRUE(read("<a><b><c><d><e><f><g><h>x</h></g></f></e></d></c></b></a>", doc, notes));
}

TEST(XmlRead, Base64TextInOnePiece)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {L"AACAPw==", true, {0x00, 0x00, 0x80, 0x3F}},
        {L"AACAP6Bh", true, {0x00, 0x00, 0x80, 0x3F, 0xA0, 0x61}},
        {L"", true, {}},
        {L"AACAPw=", false, {}},
        {L"AACAPw", false, {}},
        {L"AACA\nPw==", false, {}},
        {L"AACA Pw=", false, {}},
        {L"AACAPw=\u00e4", false, {}},
        {L"AAC\u0141Pw==", false, {}}, // a character whose low byte is a base64 letter
        {L"AA==AAAA", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        std::vector<unsigned char> bytes{1, 2, 3};
        EXPECT_EQ(decodeBase64(c.text, bytes), c.ok);
        EXPECT_EQ(bytes, c.bytes);
    }
}
