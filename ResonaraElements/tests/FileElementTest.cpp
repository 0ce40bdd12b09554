// The element that embeds another set-up, with a provider of the tests that hands out
// documents by name and counts references like the program's open-file manager.
#include "ResonaraElements/FileElement.h"

#include "CavityTestSupport.h"
#include "ElementsTestSupport.h"
#include "ResonaraElements/IABCDFileProvider.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "rtest/TestHome.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>

namespace {

class CountingProvider : public IABCDFileProvider {
public:
    ABCD::Element* OpenFile(const std::string& name) override
    {
        asked.push_back(name);
        ABCD::Element* root = nullptr;
        if (load)
            root = load(name);
        else if (auto it = documents.find(name); it != documents.end())
            root = it->second;
        if (root)
            ++references[name];
        return root;
    }
    void ReleaseFile(const std::string& name) override { ++released[name]; }

    void Reset()
    {
        documents.clear();
        load = nullptr;
        asked.clear();
        references.clear();
        released.clear();
    }

    // Documents it shares, by name; or, when set, a loader that makes a fresh one each time.
    std::map<std::string, ABCD::Element*> documents;
    std::function<ABCD::Element*(const std::string&)> load;
    std::vector<std::string> asked;
    std::map<std::string, int> references;
    std::map<std::string, int> released;
};

// Remembers the hidden flags the beam had whenever an element announced itself.
class FlagBeam : public ABCD::Beam {
public:
    void Plot(ABCD::Element* element, double) override { plots.emplace_back(element, GetHidden()); }
    void DoneWith(ABCD::Element*) override { ++dones; }
    std::vector<std::pair<ABCD::Element*, int>> plots;
    int dones = 0;
};

std::string AttributeOrMissing(const ABCD::Element& element, const std::string& name)
{
    std::string value;
    return element.GetParameter(name, value, false) ? value : "<missing>";
}

class FileElementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(ABCD::ElementManager::Get().FindConstructor("File"));
        ABCD::FileElement::RegisterElementConstructor(provider);
    }
    static void TearDownTestSuite() { ABCD::ElementManager::Get().UnRegister("File"); }
    void SetUp() override { provider.Reset(); }
    void TearDown() override { provider.Reset(); }

    // A new document holding one beam source of `wavelengthNm`.
    static std::unique_ptr<ABCDFile> Source(double wavelengthNm)
    {
        auto document = std::make_unique<ABCDFile>();
        document->New();
        ABCD::Element* source = ABCD::ElementManager::Get().Construct("Beam_Basic");
        source->SetParameter("wavelength", std::to_string(wavelengthNm));
        source->UpdateParameter();
        document->AppendElement(source);
        return document;
    }
    // A file element embedding `name`, appended to `document` and updated there.
    static ABCD::Element* Embed(ABCDFile& document, const std::string& name, const std::string& hidden = "")
    {
        ABCD::Element* element = ABCD::ElementManager::Get().Construct("File");
        element->SetParameter("file", name);
        if (!hidden.empty())
            element->SetParameter("hidden", hidden);
        document.AppendElement(element);
        element->UpdateParameter();
        return element;
    }

    static CountingProvider provider;
};

CountingProvider FileElementTest::provider;

TEST_F(FileElementTest, EachElementOpensOnceAndReleasesOnce)
{
    auto source = Source(1064.0);
    provider.documents["/set-ups/source.abcd"] = source.get();
    {
        ABCDFile document;
        document.New();
        ABCD::Element* first = Embed(document, "/set-ups/source.abcd");
        Embed(document, "/set-ups/source.abcd");
        EXPECT_EQ(provider.references["/set-ups/source.abcd"], 2);
        EXPECT_EQ(provider.released["/set-ups/source.abcd"], 0);

        // A new name changes nothing while the element holds its document.
        first->SetParameter("file", "/set-ups/other.abcd");
        EXPECT_TRUE(first->UpdateParameter());
        EXPECT_EQ(provider.asked.size(), 2u);

        FlagBeam beam;
        EXPECT_TRUE(document.Apply(beam));
        ASSERT_EQ(beam.GetCount(), 2u);
        EXPECT_DOUBLE_EQ(beam.Get(1).wavelength, 1064e-9);
    }
    EXPECT_EQ(provider.released["/set-ups/source.abcd"], 2);
}

TEST_F(FileElementTest, MissingDocumentIsReportedAndTriedAgain)
{
    LogCapture log;
    ABCDFile document;
    document.New();
    ABCD::Element* element = Embed(document, "/set-ups/missing.abcd");
    EXPECT_FALSE(element->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "FileElement: unable to open file '/set-ups/missing.abcd'")
                  .size(),
        2u);

    FlagBeam beam;
    EXPECT_FALSE(element->Apply(beam));
    EXPECT_EQ(beam.plots.size(), 1u);
    EXPECT_EQ(beam.dones, 1);
    EXPECT_EQ(beam.GetCount(), 0u);

    auto source = Source(800.0);
    provider.documents["/set-ups/missing.abcd"] = source.get();
    EXPECT_TRUE(element->UpdateParameter());
    EXPECT_EQ(provider.asked.size(), 3u);
    EXPECT_TRUE(element->Apply(beam));
    EXPECT_EQ(beam.GetCount(), 1u);
    document.Close();
    EXPECT_EQ(provider.released["/set-ups/missing.abcd"], 1);
}

TEST_F(FileElementTest, EmptyNameEmbedsNothingQuietly)
{
    LogCapture log;
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct("File"));
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->IsOk());
    EXPECT_EQ(element->GetName(), "File");
    EXPECT_EQ(AttributeOrMissing(*element, "file"), "");
    EXPECT_EQ(AttributeOrMissing(*element, "hidden"), "-1");
    EXPECT_EQ(AttributeOrMissing(*element, "name"), "<missing>");
    EXPECT_FALSE(element->GetLayout());
    FlagBeam beam;
    EXPECT_FALSE(element->Apply(beam));
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "FileElement").empty());
}

TEST_F(FileElementTest, RelativeNameWaitsForItsDocument)
{
    auto source = Source(800.0);
    provider.documents["source.abcd"] = source.get();
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct("File"));
    element->SetParameter("file", "source.abcd");
    LogCapture log;
    EXPECT_TRUE(element->UpdateParameter());
    EXPECT_TRUE(provider.asked.empty());

    // A document never saved has no folder: the name goes to the provider as it is.
    ABCDFile document;
    document.New();
    document.AppendElement(element.release());
    EXPECT_TRUE(document.elements().front()->UpdateParameter());
    ASSERT_EQ(provider.asked.size(), 1u);
    EXPECT_EQ(provider.asked[0], "source.abcd");
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "FileElement").empty());
}

TEST_F(FileElementTest, HiddenFlagsHoldWhileTheEmbeddedSetUpRuns)
{
    auto source = Source(800.0);
    provider.documents["/set-ups/source.abcd"] = source.get();
    for (const auto& c : { std::make_pair(std::string(""), -1), std::make_pair(std::string("0"), 0),
             std::make_pair(std::string("1"), 1) }) {
        ABCDFile document;
        document.New();
        Embed(document, "/set-ups/source.abcd", c.first);
        FlagBeam beam;
        EXPECT_TRUE(document.Apply(beam));
        // The file element itself, then the embedded beam source.
        ASSERT_EQ(beam.plots.size(), 2u);
        EXPECT_EQ(beam.plots[0].second, 0);
        EXPECT_EQ(beam.plots[1].second, c.second);
        EXPECT_EQ(beam.GetHidden(), 0);
    }
}

// On the way back through a standing-wave cavity the embedded document's elements act in
// reverse order and announce themselves as on the way forth; the document is no element of
// the set-up and announces itself neither way (a plot would draw the image of its type,
// and it has none).
TEST_F(FileElementTest, AnEmbeddedDocumentAnnouncesItsElementsBothWaysButNotItself)
{
    auto source = Source(800.0);
    provider.documents["/set-ups/source.abcd"] = source.get();
    ABCDFile document;
    document.New();
    ABCD::Element* file = Embed(document, "/set-ups/source.abcd", "0");
    const ABCD::Element* embedded = source->elements().front();
    for (bool back : { false, true }) {
        SCOPED_TRACE(back ? "back" : "forth");
        FlagBeam beam;
        EXPECT_TRUE(back ? file->ApplyR(beam) : file->Apply(beam));
        ASSERT_EQ(beam.plots.size(), 2u);
        EXPECT_EQ(beam.plots[0].first, file);
        EXPECT_EQ(beam.plots[1].first, embedded);
        EXPECT_EQ(beam.dones, 2);
    }
}

TEST_F(FileElementTest, DocumentEmbeddingItselfIsRefused)
{
    ABCDFile document;
    document.New();
    provider.documents["/set-ups/self.abcd"] = &document;
    LogCapture log;
    ABCD::Element* element = Embed(document, "/set-ups/self.abcd");
    EXPECT_FALSE(element->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "FileElement: '/set-ups/self.abcd' is not embedded, it would embed itself: "
                     "'/set-ups/self.abcd' -> '/set-ups/self.abcd'")
                  .size(),
        2u);
    EXPECT_EQ(provider.references["/set-ups/self.abcd"], provider.released["/set-ups/self.abcd"]);
    FlagBeam beam;
    EXPECT_FALSE(document.Apply(beam));
}

// a embeds b, which embeds a: the second link is refused, and applying comes to an end.
TEST_F(FileElementTest, DocumentsEmbeddingEachOtherAreRefused)
{
    ABCDFile a, b;
    a.New();
    b.New();
    provider.documents["/a.abcd"] = &a;
    provider.documents["/b.abcd"] = &b;
    LogCapture log;
    EXPECT_TRUE(Embed(b, "/a.abcd")->UpdateParameter());
    EXPECT_FALSE(Embed(a, "/b.abcd")->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "FileElement: '/b.abcd' is not embedded, it would embed itself: "
                     "'/b.abcd' -> '/a.abcd' -> '/b.abcd'")
                  .size(),
        2u);
    EXPECT_EQ(provider.references["/b.abcd"], provider.released["/b.abcd"]);
    FlagBeam beam;
    EXPECT_FALSE(a.Apply(beam));
    EXPECT_FALSE(b.Apply(beam));
}

// A provider that loads a fresh copy for every request would follow a chain that comes
// back to a document being opened for ever; the element that closes the circle refuses
// and names the documents of the circle.
TEST_F(FileElementTest, ChainBackToADocumentBeingOpenedIsRefused)
{
    struct Case {
        std::map<std::string, std::string> embeds; // document -> the document it embeds
        std::vector<std::string> asked;
        std::string circle;
    };
    const Case cases[] = {
        { { { "/a.abcd", "/b.abcd" }, { "/b.abcd", "/a.abcd" } }, { "/a.abcd", "/b.abcd", "/a.abcd" },
            "'/b.abcd' is not embedded, it would embed itself: '/b.abcd' -> '/a.abcd' -> '/b.abcd'" },
        { { { "/a.abcd", "/b.abcd" }, { "/b.abcd", "/c.abcd" }, { "/c.abcd", "/a.abcd" } },
            { "/a.abcd", "/b.abcd", "/c.abcd", "/a.abcd" },
            "'/b.abcd' is not embedded, it would embed itself: '/b.abcd' -> '/c.abcd' -> '/a.abcd' -> "
            "'/b.abcd'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.circle);
        provider.Reset();
        std::vector<std::unique_ptr<ABCDFile>> loaded;
        provider.load = [&](const std::string& name) -> ABCD::Element* {
            loaded.push_back(std::make_unique<ABCDFile>());
            ABCDFile& document = *loaded.back();
            document.New();
            Embed(document, c.embeds.at(name));
            return &document;
        };
        LogCapture log;
        ABCD::Element* root = provider.OpenFile("/a.abcd");
        ASSERT_TRUE(root);
        EXPECT_EQ(provider.asked, c.asked);
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "FileElement"),
            std::vector<std::string> { "FileElement: " + c.circle });
        FlagBeam beam;
        EXPECT_FALSE(root->Apply(beam));
        loaded.clear();
    }
}

// The document being loaded at the top belongs to the circle too: its elements open the
// documents they name while it is only half built, and none of them may come back to it.
TEST_F(FileElementTest, CircleBackToTheDocumentBeingLoadedIsRefused)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> embeds; // file -> the file it embeds, relative
        std::vector<std::string> asked;
        std::vector<std::string> circle; // from the top document back to it
    };
    const Case cases[] = {
        { "itself", { { "a.abcd", "a.abcd" } }, {}, { "a.abcd", "a.abcd" } },
        { "each other", { { "a.abcd", "b.abcd" }, { "b.abcd", "a.abcd" } }, { "b.abcd" },
            { "a.abcd", "b.abcd", "a.abcd" } },
        { "three in a ring", { { "a.abcd", "b.abcd" }, { "b.abcd", "c.abcd" }, { "c.abcd", "a.abcd" } },
            { "b.abcd", "c.abcd" }, { "a.abcd", "b.abcd", "c.abcd", "a.abcd" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        provider.Reset();
        const std::string folder = rtest::MakeTempDir("embedding");
        for (const auto& [file, embedded] : c.embeds)
            ASSERT_TRUE(rtest::WriteFile(folder + "/" + file,
                "<ABCDFile version=\"2.0\">\n    <elem typeid=\"File\" id=\"2\" file=\"" + embedded
                    + "\"/>\n</ABCDFile>\n"));
        std::vector<std::unique_ptr<ABCDFile>> loaded;
        provider.load = [&](const std::string& name) -> ABCD::Element* {
            loaded.push_back(std::make_unique<ABCDFile>());
            return loaded.back()->LoadFromFile(name) ? loaded.back().get() : nullptr;
        };
        std::vector<std::string> asked;
        for (const std::string& name : c.asked)
            asked.push_back(folder + "/" + name);
        std::string circle;
        for (const std::string& name : c.circle)
            circle += (circle.empty() ? "'" : " -> '") + folder + "/" + name + "'";

        LogCapture log;
        ABCDFile top;
        EXPECT_TRUE(top.LoadFromFile(folder + "/a.abcd")) << top.GetError();
        EXPECT_EQ(provider.asked, asked);
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "FileElement"),
            std::vector<std::string> {
                "FileElement: '" + folder + "/a.abcd' is not embedded, it would embed itself: " + circle });
        top.Close();
        loaded.clear();
    }
}

// An element that holds a document and is then moved into that very document.
TEST_F(FileElementTest, ElementMovedIntoItsOwnDocumentDoesNotRecurse)
{
    auto inner = Source(800.0);
    provider.documents["/set-ups/inner.abcd"] = inner.get();
    ABCDFile outer;
    outer.New();
    ABCD::Element* element = Embed(outer, "/set-ups/inner.abcd");
    ASSERT_TRUE(inner->MoveElement(element, static_cast<ABCD::Group*>(nullptr), nullptr));

    LogCapture log;
    FlagBeam beam;
    EXPECT_FALSE(inner->Apply(beam));
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "FileElement: '/set-ups/inner.abcd' is not embedded, it would embed itself: "
                     "'/set-ups/inner.abcd' -> '/set-ups/inner.abcd'")
                  .size(),
        1u);
    // The element goes with the document it now sits in, while its provider is still there.
    inner.reset();
    EXPECT_EQ(provider.released["/set-ups/inner.abcd"], 1);
}

// Documents g0 ... g(n-1) in a folder of their own, the first with a beam source, each
// with a space of 1 mm and, but the last, two file elements that both embed the next one
// with the given "hidden"; the provider shares them as the program's manager does. At
// every level the next document is applied twice: the set-up unfolds to 2^n.
class EmbeddingChain {
public:
    EmbeddingChain(CountingProvider& provider, int levels, const std::string& hidden)
        : m_folder(rtest::MakeTempDir("chain"))
    {
        RegisterStandardElements();
        for (int k = 0; k < levels; ++k) {
            std::string body = k == 0 ? "    <elem typeid=\"Beam_Basic\" id=\"2\" wavelength=\"1064\"/>\n" : "";
            body += "    <elem typeid=\"Elem_Space\" id=\"3\" L=\"1\" steps=\"1\"/>\n";
            if (k + 1 < levels)
                for (int id : { 4, 5 })
                    body += "    <elem typeid=\"File\" id=\"" + std::to_string(id) + "\" file=\"g"
                        + std::to_string(k + 1) + ".abcd\" hidden=\"" + hidden + "\"/>\n";
            EXPECT_TRUE(rtest::WriteFile(Path(k), "<ABCDFile version=\"2.0\">\n" + body + "</ABCDFile>\n"));
        }
        provider.load = [this](const std::string& name) -> ABCD::Element* {
            std::unique_ptr<ABCDFile>& document = m_documents[name];
            if (!document) {
                document = std::make_unique<ABCDFile>();
                if (!document->LoadFromFile(name))
                    return nullptr;
            }
            return document.get();
        };
        EXPECT_TRUE(m_top.LoadFromFile(Path(0))) << m_top.GetError();
    }
    ~EmbeddingChain()
    {
        // The top document gives its embedded ones back before they go.
        m_top.Close();
    }
    EmbeddingChain(const EmbeddingChain&) = delete;
    EmbeddingChain& operator=(const EmbeddingChain&) = delete;

    std::string Path(int level) const { return m_folder + "/g" + std::to_string(level) + ".abcd"; }
    ABCDFile& Top() { return m_top; }

private:
    std::string m_folder;
    std::map<std::string, std::unique_ptr<ABCDFile>> m_documents;
    ABCDFile m_top;
};

// Ten levels unfold to 2^10 − 1 spaces of 1 mm, all of them taking their length ("hidden"
// 0): the beam ends 1.023 m from the source, with nothing said.
TEST_F(FileElementTest, AChainWithinTheBoundIsAppliedWhole)
{
    LogCapture log;
    EmbeddingChain chain(provider, 10, "0");
    ABCD::Beam beam;
    EXPECT_TRUE(chain.Top().Apply(beam));
    EXPECT_FALSE(beam.IsStopped());
    ASSERT_EQ(beam.GetCount(), 1u);
    EXPECT_NEAR(beam.GetZ(), 1.023, 1e-12);
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "").empty());
}

// Thirty levels would unfold to 2^30 elements: the run stops where the points its elements
// count go beyond the bound, some 940 000 elements in, unfolds nothing more, and comes to
// its end. The element says nothing of it itself: whoever shows the run says what is not
// shown.
TEST_F(FileElementTest, AChainBeyondTheBoundIsStoppedThere)
{
    class PlotCountingBeam : public ABCD::Beam {
    public:
        void Plot(ABCD::Element*, double) override { ++plots; }
        long plots = 0;
    };
    LogCapture log;
    EmbeddingChain chain(provider, 30, "-1");
    PlotCountingBeam beam;
    EXPECT_FALSE(chain.Top().Apply(beam));
    EXPECT_TRUE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), ABCD::Beam::Bound::Points);
    EXPECT_LE(beam.plots, static_cast<long>(ABCD::Beam::MaxPoints / ABCD::Beam::PointsPerElement) + 3 * 30)
        << "a few elements per level, at most, after the stop";
    EXPECT_GE(beam.plots, static_cast<long>(ABCD::Beam::MaxPoints / ABCD::Beam::PointsPerElement) / 2)
        << "every element applied counts, hidden or not";
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "").empty());
}

// A beam stopped by whoever runs it (the open of the document cancelled) unfolds nothing
// more: the run ends within a few elements per level, and nothing is said.
TEST_F(FileElementTest, AStoppedRunUnfoldsNothingMore)
{
    class StoppingBeam : public ABCD::Beam {
    public:
        void Plot(ABCD::Element*, double) override
        {
            if (++plots == 1000)
                Stop();
        }
        long plots = 0;
    };
    LogCapture log;
    EmbeddingChain chain(provider, 30, "-1");
    StoppingBeam beam;
    EXPECT_FALSE(chain.Top().Apply(beam));
    EXPECT_LT(beam.plots - 1000, 2 * 30) << "one file element per level, at most, after the stop";
    EXPECT_TRUE(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "").empty());
}

} // namespace
