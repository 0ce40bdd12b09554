// The loader protocol: row filling, the auto loader's choice by file name and the
// wildcard match behind it.
#include "utilsQZ/Data/Loader.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using Data::AutoLoader;
using Data::Loader;
using Data::Set;

namespace {

// Pushes the rows it is given: a negative number finishes the row.
class ScriptLoader : public Loader {
public:
    explicit ScriptLoader(std::vector<double> script = {})
        : m_script(std::move(script))
    {
    }
    int m_loads = 0;

protected:
    bool DoLoad() override
    {
        ++m_loads;
        for (double v : m_script)
            if (v < 0)
                FinishRow();
            else
                PushValue(v);
        return true;
    }

private:
    std::vector<double> m_script;
};

// The auto loader of the process, freed after each test.
class AutoLoaderTest : public ::testing::Test {
protected:
    void TearDown() override { AutoLoader::Free(); }
};

} // namespace

TEST(WildcardMatch, Pairs)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        { ".DAT", "*.dat", true },
        { "", "*", true },
        { "a", "?", true },
        { "*", "\\*", true },
        { "", "?", false },
        { "x", "\\*", false },
        { "?", "\\?", true },
        { "a", "\\?", false },
        { "\\a", "\\a", true },
        { "abcabd", "*abd", true },
        { "abcabd", "a**d", true },
        { "abc", "a*c*", true },
        { "abc", "a*b", false },
        { "data.txt", "*.t?t", true },
        { "data.tx", "*.t?t", false },
        { "Spectrum", "spec*", true },
        { "\xC3\xA4.dat", "?*.DAT", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(Loader, RowsArePaddedWithSkip)
{
    ScriptLoader loader({ 1, 2, -1, 3, -1, -1, 4, 5, 6, -1 });
    Set set;
    std::istringstream in;
    ASSERT_TRUE(loader.Load(&set, &in));
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0]->m_values, std::vector<double>({ 1, 3, 4 }));
    EXPECT_EQ(set[1]->m_values[0], 2.0);
    EXPECT_TRUE(std::isnan(set[1]->m_values[1]));
    EXPECT_TRUE(std::isnan(set[2]->m_values[0]));
    EXPECT_TRUE(std::isnan(set[2]->m_values[1]));
    EXPECT_EQ(set[2]->m_values[2], 6.0);
    // A second load appends rows; a shorter column is padded with 0 at the end.
    ScriptLoader more({ 7, -1 });
    set[1]->m_values.resize(2);
    ASSERT_TRUE(more.Load(&set, &in));
    EXPECT_EQ(set[0]->m_values, std::vector<double>({ 1, 3, 4, 7 }));
    EXPECT_EQ(set[1]->m_values.size(), 4u);
    EXPECT_EQ(set[2]->m_values.size(), 4u);
}

TEST_F(AutoLoaderTest, PicksTheLoaderByPattern)
{
    AutoLoader* autoLoader = AutoLoader::Get();
    EXPECT_EQ(AutoLoader::autoLoader_, autoLoader);
    Loader* columns = autoLoader->GetLoader("data.txt");
    ASSERT_NE(columns, nullptr);
    EXPECT_NE(dynamic_cast<Data::GnuPlotLoader*>(columns), nullptr);
    EXPECT_EQ(autoLoader->GetLoader("noextension"), columns);
    EXPECT_EQ(autoLoader->GetLoader("dir.v2/file"), columns);

    auto txt = std::make_unique<ScriptLoader>();
    Loader* txtLoader = txt.get();
    autoLoader->Register(".txt", std::move(txt));
    EXPECT_EQ(autoLoader->GetLoader("data.txt"), txtLoader);
    EXPECT_EQ(autoLoader->GetLoader("data.TXT"), txtLoader);
    EXPECT_EQ(autoLoader->GetLoader("data.dat"), columns);

    autoLoader->Clear();
    EXPECT_EQ(autoLoader->GetLoader("data.txt"), nullptr);
    auto star = std::make_unique<ScriptLoader>();
    Loader* starLoader = star.get();
    autoLoader->Register("*", std::move(star));
    autoLoader->Register("*.txt", std::make_unique<ScriptLoader>());
    EXPECT_EQ(autoLoader->GetLoader("data.txt"), starLoader);
    // The extension of a name whose last dot lies in a folder is empty.
    autoLoader->Clear();
    autoLoader->Register("*.v2", std::make_unique<ScriptLoader>());
    EXPECT_EQ(autoLoader->GetLoader("dir.v2/file"), nullptr);
    EXPECT_EQ(autoLoader->GetLoader("dir.v2\\file"), nullptr);
}

TEST_F(AutoLoaderTest, LoadsThroughTheChosenLoader)
{
    Set set;
    ASSERT_TRUE(AutoLoader::Get()->Load(&set, std::string(RESONARA_TEST_DATA "/columns/simple.txt")));
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[1]->m_values, std::vector<double>({ 0.5, 0.25, 0.125 }));

    auto script = std::make_unique<ScriptLoader>(std::vector<double> { 42, -1 });
    ScriptLoader* scriptLoader = script.get();
    AutoLoader::Get()->Register("*.spe", std::move(script));
    Set other;
    ASSERT_TRUE(AutoLoader::Get()->Load(&other, std::string(RESONARA_TEST_DATA "/columns/simple.txt")));
    EXPECT_EQ(scriptLoader->m_loads, 0);
    // A name that cannot be opened fails before any loader reads.
    EXPECT_FALSE(AutoLoader::Get()->Load(&other, std::string("/nonexistent/file.spe")));
    // A folder opens but cannot be read: a failure, not an exception.
    EXPECT_FALSE(AutoLoader::Get()->Load(&other, std::string(RESONARA_TEST_DATA "/columns")));

    AutoLoader::Free();
    EXPECT_EQ(AutoLoader::autoLoader_, nullptr);
    AutoLoader::Get()->Clear();
    EXPECT_FALSE(AutoLoader::Get()->Load(&other, std::string(RESONARA_TEST_DATA "/columns/simple.txt")));
}

// A column of n rows is moved to new storage O(log n) times when it grows geometrically;
// a fixed step of k values moves it n / k times, and each move copies the whole column,
// so a file of ten million rows took minutes.
TEST(Loader, ALongColumnMovesOnlyLogarithmicallyOften)
{
    class CountingLoader : public Loader {
    public:
        int moves = 0;

    protected:
        bool DoLoad() override
        {
            const double* storage = nullptr;
            for (int row = 0; row < 1000000; ++row) {
                PushValue(row);
                PushValue(-row);
                FinishRow();
                const double* now = (*m_set)[0]->m_values.data();
                moves += now != storage;
                storage = now;
            }
            return true;
        }
    };
    CountingLoader loader;
    Set set;
    std::istringstream in;
    ASSERT_TRUE(loader.Load(&set, &in));
    ASSERT_EQ(set[1]->m_values.size(), 1000000u);
    EXPECT_EQ(set[1]->m_values[999999], -999999.0);
    // Doubling reaches a million in 21 moves; 64 moves allow any factor from 1.25 on
    // (log base 1.25 of a million is 62), a step of 4096 values takes 245.
    EXPECT_LE(loader.moves, 64);
}
