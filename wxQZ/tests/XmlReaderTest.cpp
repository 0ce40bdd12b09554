#include "wxQZ/XmlReader.h"

#include "rtest/TestHome.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>
#include <wx/xml/xml.h>

namespace {

using wxQZ::CheckXmlText;
using wxQZ::ReadXmlFile;
using wxQZ::ReadXmlText;
using wxQZ::XmlNestingDepth;
using wxQZ::XmlReadResult;

std::string Repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::size_t TreeDepth(const TiXmlNode* node)
{
    std::size_t deepest = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

std::size_t TreeDepth(const wxXmlNode* node)
{
    std::size_t deepest = 0;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

// Texts whose markup each XML parser ends in its own place. The depth counted must be
// at least what the parser that reads the text furthest builds; the expected values
// are worked out by hand from where each parser ends each piece of markup.
TEST(XmlReader, NestingIsCountedWhereEachParserEndsItsMarkup)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t depth;
    };
    const Case cases[] = {
        { "siblings and empty tags", "<a><b/><c></c><d><e/></d></a>", 3 },
        { "comments and CDATA hide tags", "<a><!-- <b><c> --><![CDATA[<d><e>]]></a>", 1 },
        { "quoted values hide tags", "<a b='<c>' d=\"x/>\"><e/></a>", 2 },
        // The document parser ends a "<?" node at its first ">", not at "?>".
        { "processing instruction without ?>", "<?x>" + Repeat("<a>", 5), 5 },
        // ... but a declaration at the first ">" outside its version, encoding and
        // standalone values: the "<!--" is inside a value, no comment starts.
        { "declaration with a quoted >", "<?xml version=\"><!--\"?>" + Repeat("<a>", 4), 4 },
        { "declaration in any case", "<?XmL encoding='>' ?><a><b>", 2 },
        // A conforming parser skips a processing instruction up to "?>", end tags in it
        // included; the document parser closes the element at the first of them.
        { "end tags inside a processing instruction", "<a><?pi </a></a> ?><b><c>", 3 },
        { "DOCTYPE with a quoted >", "<!DOCTYPE a SYSTEM \"x>y\"><a><b/></a>", 2 },
        { "unknown node", "<!ELEMENT x><a><1b><c>", 3 },
        { "stray end tags never go below the top", "</x></y><a>", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlNestingDepth(c.text, 100), c.depth);
        TiXmlDocument parsed;
        parsed.Parse(c.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_LE(TreeDepth(&parsed), c.depth) << "the document parser nests deeper than counted";
    }
    EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 1000), 10), 11u) << "counting stops past the limit";
}

TEST(XmlReader, CheckedTextIsUtf8WithPlainLineEnds)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string checked;
    };
    const Case cases[] = {
        { "UTF-8 kept", "<a v=\"\xC3\xA4\xE2\x82\xAC\"/>", "<a v=\"\xC3\xA4\xE2\x82\xAC\"/>" },
        { "Latin-1 converted", "<a v=\"\xE4\xDF\"/>", "<a v=\"\xC3\xA4\xC3\x9F\"/>" },
        // A text that ends inside a UTF-8 sequence is not UTF-8: the parser would read
        // past its end.
        { "cut UTF-8 sequence", "<a/>\xDE", "<a/>\xC3\x9E" },
        { "byte-order mark dropped", "\xEF\xBB\xBF<a/>", "<a/>" },
        { "line ends", "<a>\r\n<b/>\r</a>\n", "<a>\n<b/>\n</a>\n" },
        { "line ends in a row and at the end", "<a>\r\r\n\n</a>\r", "<a>\n\n\n</a>\n" },
        { "encoding only in the declaration", "<?xml version=\"1.0\"?><a encoding='ISO-8859-1'/>",
            "<?xml version=\"1.0\"?><a encoding='ISO-8859-1'/>" },
        { "declared encoding says UTF-8", "<?xml version=\"1.0\" encoding='ISO-8859-1'?><a v=\"\xE4\"/>",
            "<?xml version=\"1.0\" encoding='UTF-8'?><a v=\"\xC3\xA4\"/>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string checked = "stale";
        EXPECT_TRUE(CheckXmlText(c.bytes, checked));
        EXPECT_EQ(checked, c.checked);
    }
}

TEST(XmlReader, TextsNoParserMaySeeAreRefusedWithTheReason)
{
    const std::string utf16le("\xFF\xFE<\0a\0/\0>\0", 10);
    const std::string utf16be("\xFE\xFF\0<\0a\0/\0>", 10);
    const std::string utf16plain("<\0?\0x\0m\0l\0", 10);
    const char* const utf16 = "the text is UTF-16; only UTF-8 and Latin-1 are read";
    const char* const subset = "a DOCTYPE with an internal subset is not read";
    const char* const deep = "elements nested deeper than 256 levels";
    const char* const wide = "an element has more than 4096 attributes";
    // The document parser checks every attribute against the earlier ones of its element:
    // an element this wide would take it minutes.
    const auto attributes = [](int count, const std::string& tail) {
        std::string element = "<elem typeid=\"Elem_Space\" id=\"3\" L=\"5\"";
        for (int i = 0; i < count - 3; ++i)
            element += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return "<ABCDFile version=\"2.0\">\n" + element + tail + "\n</ABCDFile>\n";
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        { "UTF-16 little-endian", utf16le, utf16 },
        { "UTF-16 big-endian", utf16be, utf16 },
        { "UTF-16 without a byte-order mark", utf16plain, utf16 },
        { "internal subset", "<!DOCTYPE a [<!ENTITY e \"<b><b>\">]><a>&e;</a>", subset },
        { "internal subset after a quoted id", "<!DOCTYPE a SYSTEM 'x>' [ ]><a/>", subset },
        { "257 levels", Repeat("<a>", 257), deep },
        { "nesting behind a processing instruction", "<?x>" + Repeat("<a>", 50000), deep },
        { "an element of 100 000 attributes", attributes(100000, "/>"), wide },
        { "4097 attributes", attributes(4097, "/>"), wide },
        { "4097 attributes of an element with content", attributes(4097, "><a/></elem>"), wide },
        { "4097 attributes in a tag left open", attributes(4097, ""), wide },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string checked = "stale";
        const XmlReadResult result = CheckXmlText(c.bytes, checked);
        EXPECT_EQ(result.status, XmlReadResult::Refused);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(checked, "");
        TiXmlDocument document;
        EXPECT_EQ(ReadXmlText(c.bytes, document).message, c.message);
        EXPECT_FALSE(document.RootElement());
    }
    std::string checked;
    EXPECT_TRUE(CheckXmlText(Repeat("<a>", 256) + Repeat("</a>", 256), checked));
    EXPECT_TRUE(CheckXmlText("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", checked));
    EXPECT_TRUE(CheckXmlText(attributes(4096, "/>"), checked));
    EXPECT_TRUE(CheckXmlText("<a>" + Repeat(attributes(4096, "/>"), 20) + "</a>", checked))
        << "many attributes in all, but not on one element";
    EXPECT_TRUE(CheckXmlText("<a v=\"" + Repeat("=", 1000) + "\" w='" + Repeat("=", 1000) + "'/>", checked))
        << "\"=\" in values";
    EXPECT_TRUE(CheckXmlText("<a>" + Repeat("=", 1000) + "<!--" + Repeat(" b=1", 1000) + "--></a>", checked))
        << "\"=\" in text and comments";
}

TEST(XmlReader, DocumentParserGetsTheCheckedText)
{
    TiXmlDocument document;
    XmlReadResult result = ReadXmlText("<?xml version=\"1.0\"?>\r\n<a v=\"\xE4\">\r\n<b/></a>", document);
    ASSERT_TRUE(result) << result.message;
    ASSERT_TRUE(document.RootElement());
    EXPECT_EQ(*document.RootElement()->Attribute(std::string("v")), "\xC3\xA4");

    result = ReadXmlText("<a>\n<b>\n</a>", document);
    EXPECT_EQ(result.status, XmlReadResult::Failed);
    EXPECT_EQ(result.line, 3);
    EXPECT_EQ(result.message, "Error reading end tag.");
}

// What TinyXML alone makes of a text: its tree as printed, or its error.
std::string ParsedByTinyXml(const TiXmlDocument& document)
{
    if (document.Error())
        return "line " + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc();
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// Texts of a declaration and one element are read without the position of each node;
// the tree, or the error and its line, must be what the parser makes of the whole text.
TEST(XmlReader, DocumentTreesAndErrorsAreTheParsersOwn)
{
    const char* const texts[] = {
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<a v=\"1\">\n  <b w=\"x &amp; &lt;y&gt; &#x41;\"/>\n</a>\n",
        "<a><b>text <![CDATA[<raw>]]> more</b><!-- note --><?pi?><c/></a>",
        "  \n<_a/>\n\n",
        "<?xml version='1.0' encoding='UTF-8'?><a/>",
        // Elements in elements, read one by one.
        "<a x=\"1\">\n  <g y=\"2\">\n    <e z=\"3\"/>\n    <e z='>'></e>\n  </g >\n  <t>text</t>\n</a>",
        "<a v=\"p=q\" w='r>s'>\n\t<b/>\r\n</a>",
        "<a><b><c><d/></c></b><b/></a>",
        "<a>\n<b/>\ntext after an element\n<c/></a>",
        "<a>\n<b/><!-- a comment among elements --><c/></a>",
        "<a><b/>\v<c/></a>",
        // Each of these goes the parser's whole way.
        "<!-- before --><a/>",
        "<a/><!-- after -->",
        "<a/> trailing text",
        "<a/><b/>",
        "<?XML version=\"1.0\"?><a/>",
        "\v<a/>",
        // Errors, with the line the parser stops at.
        "<?xml version=\"1.0\"?>\n<a>\n<b>\n</a>",
        "<a>\n<b v=\"1\" v=\"2\"/></a>",
        "<a>\n\n<b v=\"1/></a>",
        "<a></b>",
        "<a><b/></ab>",
        "<a><b/></a",
        "<a><b/><c></a>",
        "<a><b/ ></a>",
        "<a><b v=\"1></b></a>",
        "<a>",
        "",
        "   ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TiXmlDocument expected;
        expected.Parse(text, nullptr, TIXML_ENCODING_UTF8);
        TiXmlDocument document;
        const XmlReadResult result = ReadXmlText(text, document);
        EXPECT_EQ(result.status == XmlReadResult::Read, !expected.Error());
        EXPECT_EQ(ParsedByTinyXml(document), ParsedByTinyXml(expected));
        if (expected.Error()) {
            EXPECT_EQ(result.line, expected.ErrorRow());
            EXPECT_EQ(result.message, expected.ErrorDesc());
        }
    }
}

TEST(XmlReader, ToolkitParserReadsUtf8WhateverTheTextDeclares)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        { "Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c a=\"\xE4\"/>" },
        { "Latin-1 undeclared", "<c a=\"\xE4\"/>" },
        { "UTF-8 declared as Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c a=\"\xC3\xA4\"/>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxXmlDocument document;
        const XmlReadResult result = ReadXmlText(c.bytes, document);
        ASSERT_TRUE(result) << result.message;
        EXPECT_EQ(document.GetRoot()->GetAttribute("a"), wxString::FromUTF8("\xC3\xA4"));
    }
    wxXmlDocument document;
    EXPECT_EQ(ReadXmlText("<c><d></c>", document).status, XmlReadResult::Failed);
    EXPECT_EQ(ReadXmlText(Repeat("<a>", 20000), document).status, XmlReadResult::Refused);
    // A conforming parser reads past end tags inside a processing instruction.
    const std::string hidden = Repeat("<a>", 200) + "<?pi " + Repeat("</a>", 200) + "?>" + Repeat("<a>", 200)
        + Repeat("</a>", 400);
    EXPECT_EQ(ReadXmlText(hidden, document).status, XmlReadResult::Refused);
    const std::string shallow
        = Repeat("<a>", 200) + "<?pi " + Repeat("</a>", 200) + "?>" + Repeat("</a>", 200);
    ASSERT_TRUE(ReadXmlText(shallow, document));
    EXPECT_EQ(TreeDepth(document.GetRoot()) + 1, 200u);
}

// The toolkit's parser joins the lines of a text, adds an element's attributes and takes
// in a long tag at a cost that grows with what it has read of them: a megabyte of text
// in short lines kept it busy for half a minute. Its texts stay within what the program
// writes into its settings, attributes of short values and indentation.
TEST(XmlReader, ToolkitParserGetsOnlyTextsItReadsQuickly)
{
    const auto attributes = [](int count) {
        std::string element = "<c";
        for (int i = 0; i < count; ++i)
            element += " a" + std::to_string(i) + "=\"x\"";
        return element + "/>";
    };
    const auto tag = [](std::size_t length) {
        return "<c v=\"" + std::string(length - std::string("<c v=\"\"/>").size(), 'x') + "\"/>";
    };
    const char* const longText = "a text between two tags is longer than 4096 bytes";
    const char* const wide = "an element has more than 256 attributes";
    const char* const longTag = "a tag is longer than 65536 bytes";
    const char* const longFile = "the text is longer than 4194304 bytes";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // null: read
    };
    const Case cases[] = {
        { "text in short lines", "<c>" + Repeat("x\n", 2049) + "</c>", longText },
        { "text at the bound", "<c>" + Repeat("x\n", 2048) + "</c>", nullptr },
        { "a megabyte of text on one line", "<c>" + std::string(1 << 20, 'x') + "</c>", longText },
        { "white space between tags", "<c>" + Repeat(" \n", 100000) + "<d/></c>", nullptr },
        { "a CDATA section", "<c><![CDATA[" + Repeat("x\n", 2048) + "]]></c>", longText },
        { "257 attributes", attributes(257), wide },
        { "256 attributes", attributes(256), nullptr },
        { "a long value", tag(65537), longTag },
        { "a value at the bound", tag(65536), nullptr },
        { "a two-megabyte start tag", "<c " + std::string(2 << 20, ' ') + "/>", longTag },
        { "many short elements", "<c>" + Repeat("<d/>\n", 900000) + "</c>", longFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxXmlDocument document;
        const XmlReadResult result = ReadXmlText(c.bytes, document);
        if (!c.message) {
            EXPECT_TRUE(result) << result.message;
            continue;
        }
        EXPECT_EQ(result.status, XmlReadResult::Refused);
        EXPECT_EQ(result.message, c.message);
        EXPECT_FALSE(document.IsOk());
    }
    // The document parser reads them all.
    std::string checked;
    EXPECT_TRUE(CheckXmlText("<c>" + std::string(1 << 20, 'x') + "</c>", checked));
    EXPECT_TRUE(CheckXmlText(attributes(257), checked));

    // The program's own files are of the kind the toolkit reads quickly.
    for (const char* shipped : { "Resonara.config.default", "layouts.xml", "components.xml" }) {
        SCOPED_TRACE(shipped);
        wxXmlDocument document;
        const XmlReadResult result = ReadXmlFile(std::string(RESONARA_DATA_DIR "/") + shipped, document);
        EXPECT_TRUE(result) << result.message;
    }
}

TEST(XmlReader, FilesThatCannotBeReadFailAtLineZeroAndSayWhy)
{
    const std::string folder = rtest::MakeTempDir("xmlreader");
    ASSERT_TRUE(rtest::WriteFile(folder + "/ok.xml", "<a v=\"\xE4\"/>"));
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = folder + "/loop";
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        { folder + "/missing.xml", "no such file" },
        { folder, "it is no regular file" },
        { fifo, "it is no regular file" },
        { folder + "/ok.xml/x", "a part of its path is no folder" },
        { loop, "its symbolic links go round in a circle" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TiXmlDocument document;
        const XmlReadResult result = ReadXmlFile(c.path, document);
        EXPECT_EQ(result.status, XmlReadResult::Failed);
        EXPECT_EQ(result.line, 0);
        EXPECT_EQ(result.message, std::string("Failed to open file: ") + c.why);
        wxXmlDocument toolkit;
        const XmlReadResult read = ReadXmlFile(c.path, toolkit);
        EXPECT_EQ(read.status, XmlReadResult::Failed);
        EXPECT_EQ(read.message, std::string("Failed to open file: ") + c.why);
    }
    TiXmlDocument document;
    ASSERT_TRUE(ReadXmlFile(folder + "/ok.xml", document));
    EXPECT_EQ(*document.RootElement()->Attribute(std::string("v")), "\xC3\xA4");
}

TEST(XmlReader, LongFilesAreReadWhole)
{
    const std::string folder = rtest::MakeTempDir("xmlreader");
    const std::string value(200000, 'x');
    ASSERT_TRUE(rtest::WriteFile(folder + "/long.xml", "<a>\r\n<b v=\"" + value + "\"/>\r\n<c w=\"x\r\ny\"/></a>"));
    TiXmlDocument document;
    ASSERT_TRUE(ReadXmlFile(folder + "/long.xml", document));
    const TiXmlElement* b = document.RootElement()->FirstChildElement("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b->Attribute(std::string("v")), value);
    const TiXmlElement* c = b->NextSiblingElement();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c->Attribute(std::string("w")), "x\ny");
}

// The program's documents are parsed asking after every element whether to go on; a No
// stops the parse there and leaves the document empty.
TEST(XmlReader, AParseStopsWhenAskedTo)
{
    const std::string folder = rtest::MakeTempDir("xmlreader");
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int i = 0; i < 100; ++i)
        text += "  <g>\n    <e i=\"" + std::to_string(i) + "\"/>\n  </g>\n";
    text += "</root>\n";
    ASSERT_TRUE(rtest::WriteFile(folder + "/doc.xml", text));
    // Two elements in each of the 100 groups and the root.
    const int elements = 201;
    for (const int stopAt : { 1, 77, elements }) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        TiXmlDocument document;
        const XmlReadResult result = ReadXmlFile(folder + "/doc.xml", document, [&] { return ++asked < stopAt; });
        EXPECT_EQ(result.status, XmlReadResult::Stopped);
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(document.FirstChild(), nullptr);
    }
    int asked = 0;
    TiXmlDocument document;
    ASSERT_TRUE(ReadXmlFile(folder + "/doc.xml", document, [&] { return ++asked > 0; }));
    EXPECT_EQ(asked, elements);
    TiXmlDocument whole;
    whole.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_EQ(ParsedByTinyXml(document), ParsedByTinyXml(whole));
}

} // namespace
