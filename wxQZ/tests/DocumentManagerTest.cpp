/*
 * Checks the life of documents in DocumentManager: creating, opening, finding, saving, reloading
 * and copying them, and the signal sent when their modified state changes. The manager is a
 * singleton, which the fixture frees after each test so that records, classes and numbering start
 * anew. It does not keep documents alive: the tests hold the NameAndDocument they get, and letting
 * go of it is itself a case under test. MemoryDocument and MemoryClass stand in for real documents
 * and are told through flags to refuse or to fail.
 */
#include "wxQZ/Documents/DocumentManager.h"

#include "MemoryDocument.h"
#include "PromptRecorder.h"
#include "rtest/TestHome.h"
#include "wxQZ/Debug/Debug.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using wxQZ::DocumentManager;
using wxQZ::NameAndDocument;

namespace {

// Each test starts with a fresh manager and a fresh folder with two files.
class DocumentManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The manager reports names with links and ".." resolved. The folder is resolved here as
        // well, so that names built from it compare equal even if the temporary folder lies behind
        // a link.
        m_dir = fs::canonical(rtest::MakeTempDir("documents")).string();
        ASSERT_TRUE(rtest::WriteFile(Path("a.mem"), "file a"));
        ASSERT_TRUE(rtest::WriteFile(Path("b.mem"), "file b"));
        // This class is the first one registered in each test, which matters where several classes
        // compete.
        Manager().registerDocumentClass(m_class);
        // The slot uses this fixture, which holds good because TearDown frees the manager before
        // the fixture goes. It stores a plain pointer, since a shared one would keep the document
        // alive and spoil the tests of released documents.
        Manager().onDocumentModified().connect([this](const NameAndDocument& changed) {
            m_modified.push_back({ changed.first.utf8_string(), changed.second.get() });
        });
        // With the flag off, a failed check throws without showing a box.
        wxQZ::Debug::M_showAssertionMessage = false;
    }
    void TearDown() override
    {
        wxQZ::Debug::M_showAssertionMessage = true;
        // The next call of Get makes a new manager, whose numbering starts at 1 again.
        wxQZ::Manager<DocumentManager>::Free();
    }

    // Static, so lambdas without a captured fixture can call it too. The manager is fetched anew
    // each time, because a kept reference would dangle after Free.
    static DocumentManager& Manager() { return wxQZ::Manager<DocumentManager>::Get(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    wxString Name(const std::string& name) const { return wxString::FromUTF8(Path(name)); }

    // One announcement. Documents are compared by identity, not by content.
    struct Emission {
        std::string name;
        const wxQZ::IDocument* document;
        bool operator==(const Emission& o) const { return name == o.name && document == o.document; }
    };

    std::string m_dir;
    std::shared_ptr<MemoryClass> m_class = std::make_shared<MemoryClass>();
    std::vector<Emission> m_modified;
};

// Returns the message of the failure thrown by the call. Exceptions of other types pass through
// and fail the test.
std::string FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const wxQZ::Debug::Failure& failure) {
        return failure.getMessage();
    }
    return "no failure";
}

} // namespace

TEST_F(DocumentManagerTest, NewDocumentsAreNumberedAcrossClassesAndNumbersAreNeverReused)
{
    auto other = std::make_shared<OtherClass>("Others", "oth", std::vector<wxString> { "*.oth" });
    // Never registered, which does not matter when the class object itself is handed to create.
    auto bare = std::make_shared<OtherClass>("Bare", "", std::vector<wxString> {});
    Manager().registerDocumentClass(other);

    NameAndDocument first = Manager().create(m_class);
    const NameAndDocument second = Manager().create(typeid(OtherClass));
    EXPECT_EQ(first.first, "New1.mem");
    // The number runs on across classes: New1 went to the first class, so the second one gets
    // New2.
    EXPECT_EQ(second.first, "New2.oth");
    EXPECT_EQ(m_class->createdFor, std::vector<std::string> { "New1.mem" });
    EXPECT_TRUE(Manager().isNew("New1.mem"));
    EXPECT_FALSE(Manager().isModified("New1.mem"));

    // Releasing the document does not free its number, so the next one is New3 and not New1.
    first.second.reset();
    EXPECT_EQ(Manager().create(m_class).first, "New3.mem");
    // An empty extension still leaves the dot.
    EXPECT_EQ(Manager().create(bare).first, "New4.");
    // A type without a registered class gives an empty pair, not a failure.
    EXPECT_EQ(Manager().create(typeid(int)), NameAndDocument());
}

TEST_F(DocumentManagerTest, CreatingWithoutClassOrDocumentIsAProgrammingError)
{
    EXPECT_EQ(FailureOf([] { Manager().create(std::shared_ptr<wxQZ::IDocumentClass>()); }),
        "Document class not specified!");
    m_class->refuse = true;
    EXPECT_EQ(FailureOf([this] { Manager().create(m_class); }),
        "Document class returns null on document creation!");
}

TEST_F(DocumentManagerTest, EveryChangeIsAnnouncedWithTheRecordsNameAndDocument)
{
    const NameAndDocument created = Manager().create(m_class);
    Content(created.second).edit("one");
    Content(created.second).edit("two");
    // The second edit finds the document modified already and is announced all the same.
    const std::vector<Emission> expected { { "New1.mem", created.second.get() },
        { "New1.mem", created.second.get() } };
    EXPECT_EQ(m_modified, expected);
    EXPECT_TRUE(Manager().isModified("New1.mem"));
}

TEST_F(DocumentManagerTest, ReleasedDocumentsCountAsGoneExceptForTheirClass)
{
    NameAndDocument opened = Manager().open(Name("a.mem"));
    const wxString key = opened.first;
    Content(opened.second).edit("changed");
    // This was the last holder, so the document is gone while its record stays.
    opened.second.reset();

    // The name still comes back, with a null document. A name the manager has no record of gives
    // an empty name instead.
    EXPECT_EQ(Manager().find(key), NameAndDocument(key, nullptr));
    EXPECT_FALSE(Manager().isModified(key));
    EXPECT_FALSE(Manager().isNew(key));
    EXPECT_TRUE(Manager().openDocuments().empty());
    EXPECT_EQ(Manager().documentClassOf(key), m_class);
    EXPECT_FALSE(Manager().save(key));
    EXPECT_FALSE(Manager().reload(key));

    // Opened again, the file gets a new document.
    const NameAndDocument again = Manager().open(Name("a.mem"));
    EXPECT_EQ(again.first, key);
    // The edit went with the old document. The new one has read the file afresh, so its own load
    // count is 1.
    EXPECT_EQ(Content(again.second).content, "file a");
    EXPECT_EQ(Content(again.second).loads, 1);
}

TEST_F(DocumentManagerTest, ChangesOfADocumentWithoutHolderOrRecordReachNobody)
{
    {
        const NameAndDocument created = Manager().create(m_class);
        // The last holder goes at the closing brace, and a change reported while the document is
        // being destroyed must not be announced.
        Content(created.second).changeWhileDying = true;
    }
    EXPECT_TRUE(m_modified.empty());

    // The record goes with the manager; the document lives on and keeps changing.
    const NameAndDocument kept = Manager().create(m_class);
    // The next Manager() call makes a new manager that knows nothing of the kept document, so the
    // slot connected to it must stay silent.
    wxQZ::Manager<DocumentManager>::Free();
    int heard = 0;
    Manager().onDocumentModified().connect([&heard](const NameAndDocument&) { ++heard; });
    Content(kept.second).edit("after");
    Content(kept.second).edit("again");
    EXPECT_EQ(heard, 0);
}

TEST_F(DocumentManagerTest, EveryFormOfAFileNameFindsTheSameDocument)
{
    fs::create_directory(Path("sub"));
    // The link points to the folder itself, so "link/a.mem" is the same file as "a.mem".
    fs::create_directory_symlink(m_dir, Path("link"));
    const NameAndDocument opened = Manager().open(Name("a.mem"));
    EXPECT_EQ(opened.first, Name("a.mem"));
    for (const std::string& form : { Path("sub/../a.mem"), Path("./a.mem"), Path("link/a.mem") }) {
        EXPECT_EQ(Manager().open(wxString::FromUTF8(form)), opened) << form;
        EXPECT_EQ(Manager().find(wxString::FromUTF8(form)), opened) << form;
    }
    // Four calls of open led to one load; the later ones gave back the open document.
    EXPECT_EQ(Content(opened.second).loads, 1);
    EXPECT_EQ(Manager().find(*opened.second), opened);
    // A document the manager did not hand out gives an empty pair.
    EXPECT_EQ(Manager().find(MemoryDocument()), NameAndDocument());
}

TEST_F(DocumentManagerTest, TheClassRegisteredLastClaimsAFileTheFirstAnswersForItsType)
{
    auto later = std::make_shared<MemoryClass>("Later");
    // The second mask also fits b.mem, and this class is registered last. Without a given class it
    // would therefore claim that file.
    auto other = std::make_shared<OtherClass>("Other", "oth", std::vector<wxString> { "*.oth", "*b.mem" });
    Manager().registerDocumentClass(later);
    Manager().registerDocumentClass(other);

    Manager().open(Name("a.mem"));
    // Both memory classes fit a.mem, and the later registration wins.
    EXPECT_EQ(Manager().documentClassOf(Name("a.mem")), later);
    const NameAndDocument b = Manager().open(Name("b.mem"), m_class);
    EXPECT_EQ(Manager().documentClassOf(Name("b.mem")), m_class) << "a given class is used as given";
    // The order is reversed when looking up by type: of two MemoryClass objects, the one
    // registered first answers.
    EXPECT_EQ(Manager().findDocumentClass(typeid(MemoryClass)), m_class);
    EXPECT_EQ(Manager().findDocumentClass(typeid(OtherClass)), other);
    EXPECT_EQ(Manager().documentClasses().size(), 3u);

    ASSERT_TRUE(rtest::WriteFile(Path("c.txt"), "text"));
    // No mask fits, so the name comes back with a null document.
    EXPECT_EQ(Manager().open(Name("c.txt")), NameAndDocument(Name("c.txt"), nullptr));
}

TEST_F(DocumentManagerTest, AFailedOpenRecordsNothing)
{
    // Three ways to fail follow: the load fails, the class returns no document, and the file does
    // not exist.
    m_class->failLoads = true;
    EXPECT_EQ(Manager().open(Name("a.mem")).second, nullptr);
    m_class->failLoads = false;
    m_class->refuse = true;
    EXPECT_EQ(Manager().open(Name("a.mem")).second, nullptr);
    EXPECT_EQ(Manager().open(Name("missing.mem"), m_class).second, nullptr);
    EXPECT_EQ(Manager().find(Name("a.mem")), NameAndDocument());
    // Null here, whereas a document that was opened and then released still has its class on
    // record.
    EXPECT_EQ(Manager().documentClassOf(Name("a.mem")), nullptr);
}

TEST_F(DocumentManagerTest, SavingAndReloadingAFileDocumentClearTheModifiedMark)
{
    const NameAndDocument opened = Manager().open(Name("a.mem"));
    MemoryDocument& doc = Content(opened.second);
    doc.edit("edited");
    ASSERT_TRUE(Manager().save(opened.first));
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "edited");
    EXPECT_FALSE(Manager().isModified(opened.first));

    doc.edit("lost");
    ASSERT_TRUE(Manager().reload(opened.first));
    // Reloading reads the text saved above, not the "file a" the test began with.
    EXPECT_EQ(doc.content, "edited");
    EXPECT_FALSE(Manager().isModified(opened.first));
    const Emission each { opened.first.utf8_string(), &doc };
    EXPECT_EQ(m_modified, std::vector<Emission>(4, each)) << "set, cleared by save, set, cleared by reload";

    doc.edit("kept");
    // After a failed save both the mark and the file must be as they were, or the unsaved edit
    // would look stored.
    doc.failSave = true;
    EXPECT_FALSE(Manager().save(opened.first));
    EXPECT_TRUE(Manager().isModified(opened.first));
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "edited");
}

TEST_F(DocumentManagerTest, AFailedReloadLeavesTheEditsMarkedAndSaysNothing)
{
    const NameAndDocument opened = Manager().open(Name("a.mem"));
    Content(opened.second).edit("unsaved");
    // Drops the announcement of the edit, so that what is counted below can come from the reload
    // alone.
    m_modified.clear();
    Content(opened.second).failLoad = true;
    EXPECT_FALSE(Manager().reload(opened.first));
    EXPECT_TRUE(Manager().isModified(opened.first));
    EXPECT_TRUE(m_modified.empty());
}

TEST_F(DocumentManagerTest, NewDocumentsCannotBeSavedOrReloadedInPlace)
{
    const NameAndDocument created = Manager().create(m_class);
    Content(created.second).edit("text");
    EXPECT_FALSE(Manager().save(created.first));
    EXPECT_FALSE(Manager().reload(created.first));
    EXPECT_TRUE(Manager().isNew(created.first));
    EXPECT_TRUE(Manager().isModified(created.first));
    // Neither count has moved, so the manager turns the calls down without asking the document.
    EXPECT_EQ(Content(created.second).saves + Content(created.second).loads, 0);
}

TEST_F(DocumentManagerTest, ACopyOntoAnotherOpenDocumentShowsThereAndSaysWhetherItLoaded)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument b = Manager().open(Name("b.mem"));
    Content(a.second).edit("from a");
    // This edit is lost on purpose: the copy overwrites the file, and b is loaded from it again.
    Content(b.second).edit("b's edit");

    NameAndDocument result;
    ASSERT_TRUE(Manager().saveCopy(a.first, b.first, &result));
    // The document object is the same as before, so its holders see the new text.
    EXPECT_EQ(result, b);
    EXPECT_EQ(Content(b.second).content, "from a");
    EXPECT_TRUE(Manager().isModified(a.first)) << "the source is not touched";
    EXPECT_TRUE(Manager().isModified(b.first)) << "the reloaded copy keeps its mark";

    // Created only now, so that it records just the prompts of the failing copy.
    PromptRecorder warnings;
    Content(b.second).failLoad = true;
    // The file is written, but the open document cannot load it. That counts as failure, and a box
    // appears even though the fixture turned the messages off.
    EXPECT_FALSE(Manager().saveCopy(a.first, b.first));
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_NE(
        warnings[0].message.find("Error on loading document after successful saving!"), std::string::npos);
}

TEST_F(DocumentManagerTest, ACopyToAnotherFileBecomesADocumentOnlyWhenAsked)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("copied");
    ASSERT_TRUE(Manager().saveCopy(a.first, Name("quiet.mem")));
    EXPECT_EQ(rtest::ReadFile(Path("quiet.mem")), "copied");
    // Without a result to fill in, the copy is just a file and gets no record.
    EXPECT_EQ(Manager().find(Name("quiet.mem")), NameAndDocument());

    NameAndDocument result;
    // Asking for the result opens the copy. The folder "sub" does not exist in this test, so the
    // name must be resolved without it.
    ASSERT_TRUE(Manager().saveCopy(a.first, Name("sub/../copy.mem"), &result));
    EXPECT_EQ(result.first, Name("copy.mem"));
    ASSERT_NE(result.second, nullptr);
    // The copy is a document of its own, and the source keeps its own object.
    EXPECT_NE(result.second, a.second);
    EXPECT_EQ(Content(result.second).content, "copied");
    EXPECT_FALSE(Manager().isNew(result.first));
    EXPECT_EQ(Manager().documentClassOf(result.first), m_class);
}

TEST_F(DocumentManagerTest, SaveAsRevertsAModifiedSourceAndKeepsANewOneAsItIs)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("edited a");
    NameAndDocument copy;
    ASSERT_TRUE(Manager().saveAs(a.first, Name("saved.mem"), &copy));
    EXPECT_EQ(Content(copy.second).content, "edited a");
    // The edit now lives in the copy, so the source returns to what its file holds and loses its
    // mark.
    EXPECT_EQ(Content(a.second).content, "file a");
    EXPECT_FALSE(Manager().isModified(a.first));

    const NameAndDocument created = Manager().create(m_class);
    Content(created.second).edit("new text");
    ASSERT_TRUE(Manager().saveAs(created.first, Name("fresh.mem")));
    EXPECT_EQ(rtest::ReadFile(Path("fresh.mem")), "new text");
    // A new document has no file to return to, so it keeps its text, its name and its mark.
    EXPECT_TRUE(Manager().isNew(created.first));
    EXPECT_TRUE(Manager().isModified(created.first));
    EXPECT_EQ(Content(created.second).content, "new text");
}

TEST_F(DocumentManagerTest, SaveAsOntoItsOwnFileIsAPlainSave)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("mine");
    NameAndDocument result;
    // The target is another form of the source's own name, so the names must be resolved before
    // they are compared.
    ASSERT_TRUE(Manager().saveAs(a.first, Name("sub/../a.mem"), &result));
    EXPECT_EQ(result, a);
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "mine");
    EXPECT_EQ(Content(a.second).content, "mine");
    // Still the one load from opening. Treated as a copy, the source would have been loaded again.
    EXPECT_EQ(Content(a.second).loads, 1);
    EXPECT_FALSE(Manager().isModified(a.first));
}
