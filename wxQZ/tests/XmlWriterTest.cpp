#include "wxQZ/XmlWriter.h"

#include "wxQZ/XmlReader.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/xml/xml.h>

namespace {

std::string Rewritten(const std::string& text)
{
    wxXmlDocument document;
    const wxQZ::XmlReadResult read = wxQZ::ReadXmlText(text, document);
    EXPECT_TRUE(read) << read.message;
    return wxQZ::WriteXmlText(document);
}

// What the reader takes in comes out as the same document, written as the settings
// file has always been written where that keeps it the same document.
TEST(XmlWriterTest, WritesWhatTheReaderReadsAsTheSameDocument)
{
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const Case cases[] = {
        { "indented by two spaces a level", "<config><DDE timeout=\"250\"/><a><b x=\"1\"/></a></config>",
            head + "<config>\n  <DDE timeout=\"250\"/>\n  <a>\n    <b x=\"1\"/>\n  </a>\n</config>\n" },
        // Indentation amid text would become part of the text at every save.
        { "an element with text gets no indentation", "<config><note>a <b>bold</b> c<i/></note></config>",
            head + "<config>\n  <note>a <b>bold</b> c<i/></note>\n</config>\n" },
        { "a value is quoted with the quote it holds fewer of",
            "<config><f p='say \"hi\"' q=\"it's\" r='\"&apos;\"'/></config>",
            head + "<config>\n  <f p='say \"hi\"' q=\"it's\" r='\"&#39;\"'/>\n</config>\n" },
        { "only what XML asks for is escaped",
            "<config v=\"a&#9;b&#10;c&#13;&lt;&amp;&gt;\">x &gt; y ]]&gt; &lt;&amp;&#13;</config>",
            head + "<config v=\"a&#9;b&#10;c&#13;&lt;&amp;>\">x > y ]]&gt; &lt;&amp;&#13;</config>\n" },
        { "comments, CDATA and processing instructions stay",
            "<!--first--><config><!-- c --><?pi data?><t><![CDATA[<&>]]></t></config>",
            head
                + "<!--first-->\n<config>\n  <!-- c -->\n  <?pi data?>\n  "
                  "<t><![CDATA[<&>]]></t>\n</config>\n" },
        { "characters are written as UTF-8", "<config n=\"&#233;&#x1F600;\">&#x4E2D;</config>",
            head + "<config n=\"\xC3\xA9\xF0\x9F\x98\x80\">\xE4\xB8\xAD</config>\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rewritten(c.in), c.out);
        EXPECT_EQ(Rewritten(c.out), c.out);
    }
}

// The toolkit's writer put the indentation of each level in front of every line: a
// document of 254 levels of 100 elements each, 100 kB as read, came out longer than the
// longest text the reader takes. Written without indentation it is no longer than it
// was read.
TEST(XmlWriterTest, ADeepDocumentComesOutNoLongerThanItWasRead)
{
    std::string text = "<config>";
    const int depth = static_cast<int>(wxQZ::MaxXmlNesting) - 2;
    std::string leaves;
    for (int i = 0; i < 100; ++i)
        leaves += "<v/>";
    for (int level = 0; level < depth; ++level)
        text += "<l>" + leaves;
    for (int level = 0; level < depth; ++level)
        text += "</l>";
    text += "</config>";
    ASSERT_LT(text.size(), wxQZ::MaxToolkitXmlBytes);

    const std::string written = Rewritten(text);
    EXPECT_LE(written.size(), text.size());
    EXPECT_EQ(written.compare(0, 15, "<config><l><v/>"), 0) << written.substr(0, 40);
    wxXmlDocument reread;
    EXPECT_TRUE(wxQZ::ReadXmlText(written, reread));
}

TEST(XmlWriterTest, CharactersXmlCannotHoldBecomeTheReplacementCharacter)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "config");
    document.SetRoot(root);
    wxString value = "a";
    value << wxUniChar(0x1) << wxUniChar(0xFFFF) << wxUniChar(0xFFFE) << wxUniChar(0xB) << "b";
    root->AddAttribute("v", value);
    root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), wxString(wxUniChar(0x1F))));
    const std::string replacement = "\xEF\xBF\xBD";
    const std::string written = wxQZ::WriteXmlText(document);
    EXPECT_EQ(written,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config v=\"a" + replacement + replacement + replacement
            + replacement + "b\">" + replacement + "</config>\n");
    wxXmlDocument reread;
    EXPECT_TRUE(wxQZ::ReadXmlText(written, reread));
}

} // namespace
