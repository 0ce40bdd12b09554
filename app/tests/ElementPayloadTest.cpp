/*
 * Pins down the byte format and the refusals of the element payload. A payload is encoded to a
 * byte string and decoded again, and altered copies of good bytes must fail with an exact message
 * in the string passed by reference. The XML text inside is checked separately by
 * ReadPayloadElements, which gives back the root element or a null pointer with a reason. The
 * tests share no state beyond the Sample() builder, which makes a fresh payload at each call.
 */
#include "UI/ElementPayload.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

ElementPayload Sample()
{
    ElementPayload payload;
    payload.process = 4242;
    payload.runToken = 0x0123456789abcdefULL;
    payload.recordSerial = 7;
    payload.fileSerial = 3;
    // The last id is the largest 32-bit value, so an encoding that narrowed or sign-extended ids
    // would not read back equal.
    payload.ids = { 2, 5, 0xffffffffU };
    payload.sourceKind = 2;
    payload.targetKind = 0;
    payload.result = 1;
    // The two escaped bytes are the UTF-8 form of one non-ASCII letter. The hyphen after them also
    // ends the hex escape, which would otherwise take in any hex digit that followed.
    payload.xml = "<elements><elem typeid=\"Elem_Space\" id=\"2\" name=\"\xc3\x98-Spiegel\"/></elements>";
    return payload;
}

} // namespace

TEST(ElementPayload, ReadsBackWhatWasWritten)
{
    for (ElementPayload payload : { Sample(), ElementPayload() }) {
        const std::string bytes = EncodeElementPayload(payload);
        ElementPayload read;
        std::string problem;
        ASSERT_TRUE(DecodeElementPayload(bytes.data(), bytes.size(), read, problem)) << problem;
        EXPECT_EQ(read, payload);
    }
}

TEST(ElementPayload, IntegersAreLittleEndianAfterMagicAndVersion)
{
    const std::string bytes = EncodeElementPayload(Sample());
    EXPECT_EQ(bytes.substr(0, 4), "RSEL");
    // The explicit length 4 is needed because the literal holds zero bytes: built from the pointer
    // alone, the string would end after its first byte.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\0\0\0", 4));
    // The process id 4242 = 0x1092.
    EXPECT_EQ(bytes.substr(8, 8), std::string("\x92\x10\0\0\0\0\0\0", 8));
}

TEST(ElementPayload, RefusesBytesThatAreNotExactlyOnePayloadAndSaysWhy)
{
    const std::string good = EncodeElementPayload(Sample());
    const std::size_t xmlSize = Sample().xml.size();
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string otherVersion = good;
    // Byte 4 is the low byte of the little-endian version, so setting it alone turns format 1 into
    // format 2.
    otherVersion[4] = 2;
    // The id count claims far more ids than there are bytes.
    std::string hugeCount = good;
    // Little-endian ff ff ff 7f is 0x7fffffff = 2147483647, the count the message quotes. Four
    // bytes replace four, so the total size stays that of the good payload.
    hugeCount.replace(40, 4, std::string("\xff\xff\xff\x7f", 4));
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
    } cases[] = {
        { "empty", std::string(), "it is empty" },
        { "magic only", good.substr(0, 4), "it ends inside its header" },
        { "cut in the header", good.substr(0, 20), "it ends inside its header" },
        { "cut in the XML", good.substr(0, good.size() - 1),
            "it claims an XML text of " + std::to_string(xmlSize) + " bytes, more than the "
                + std::to_string(xmlSize - 1) + " bytes left" },
        { "one byte more", good + "x", "it goes on for 1 bytes after its end" },
        { "wrong magic", wrongMagic, "it is not element data of this program" },
        { "other version", otherVersion, "it is of format 2, this program reads format 1" },
        { "huge id count", hugeCount,
            "it claims 2147483647 element ids, more than its " + std::to_string(good.size())
                + " bytes hold" },
    };
    for (const auto& c : cases) {
        ElementPayload read;
        std::string problem;
        EXPECT_FALSE(DecodeElementPayload(c.bytes.data(), c.bytes.size(), read, problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    ElementPayload read;
    std::string problem;
    // A null pointer with size 0 must give the same answer as an empty string, whose data pointer
    // is not null.
    EXPECT_FALSE(DecodeElementPayload(nullptr, 0, read, problem));
    EXPECT_EQ(problem, "it is empty");
}

TEST(ElementPayload, XmlThatIsNoElementListIsRefusedWithItsReason)
{
    // Each tag is closed, so the text is well formed and depth alone, 300 levels below the root
    // against a limit of 256, gets it refused.
    std::string deep = "<elements>";
    for (int level = 0; level < 300; ++level)
        deep += "<elem>";
    for (int level = 0; level < 300; ++level)
        deep += "</elem>";
    deep += "</elements>";
    const struct {
        const char* what;
        std::string xml;
        std::string problem;
    } cases[] = {
        { "nested too deep", deep, "its XML is refused: elements nested deeper than 256 levels" },
        { "another root", "<ABCDFile/>", "its XML holds no 'elements' node" },
        { "no XML", "", "its XML does not read at line 0: Error document empty." },
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadPayloadElements(c.xml, problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    std::string problem;
    EXPECT_FALSE(ReadPayloadElements("<elements><elem></elements>", problem));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the parser's own wording open.
    EXPECT_EQ(problem.rfind("its XML does not read at line 1: ", 0), 0u) << problem;
    const auto read = ReadPayloadElements(Sample().xml, problem);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FirstChildElement()->ValueStr(), "elem");
}

// Elements on the clipboard come from any program; an element of very many attributes
// would keep the document parser for minutes.
TEST(ElementPayload, ElementsOfTooManyAttributesAreRefused)
{
    // The count includes typeid and id, hence the loop's minus 2: for 200 attributes it adds a0 to
    // a197.
    const auto payload = [](int attributes) {
        std::string element = "<elem typeid=\"Elem_Space\" id=\"3\"";
        for (int i = 0; i < attributes - 2; ++i)
            element += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return "<" + std::string(ElementPayloadRoot) + ">" + element + "/></" + ElementPayloadRoot + ">";
    };
    std::string problem;
    EXPECT_EQ(ReadPayloadElements(payload(100000), problem), nullptr);
    EXPECT_NE(problem.find("more than 4096 attributes"), std::string::npos) << problem;
    // Drops the refusal just tested, so that a failure below prints only its own reason.
    problem.clear();
    const std::shared_ptr<const TiXmlElement> read = ReadPayloadElements(payload(200), problem);
    ASSERT_NE(read, nullptr) << problem;
    ASSERT_NE(read->FirstChildElement(), nullptr);
    // Finding the last attribute with its value shows that an element below the limit keeps its
    // attributes to the end.
    const std::string* last = read->FirstChildElement()->Attribute(std::string("a197"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, "197");
}
