// Parameter readers: defaults written into the node, formulas, "$" references, group
// variables, percent expansion, error entries and the log lines of failed reads.
#include "ElementTestSupport.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const double Inf = std::numeric_limits<double>::infinity();
// AttributeOf() returns this text for an attribute that the node does not have, which keeps a
// missing attribute apart from an empty one.
const std::string Missing = "<missing>";
using Attrs = std::map<std::string, std::string>;

// A loaded element of the test type with the given attributes, inside a scope.
struct Fixture {
    // The order of the members matters: they are destroyed from last to first, so the element goes
    // while the constructor and the scope it refers to still exist.
    PlainConstructor constructor;
    Scope scope;
    std::unique_ptr<ABCD::Element> element;

    explicit Fixture(const std::map<std::string, std::string>& attributes = {})
    {
        // A null node gives an element without any stored parameters; the attributes are then set
        // one by one as plain text.
        element.reset(constructor.Create(nullptr));
        for (const auto& attribute : attributes)
            element->SetParameter(attribute.first, attribute.second);
        // The scope becomes the parent, and through it the formulas and percent names of the
        // element find their variables.
        element->SetParent(&scope);
    }
};

// A text that fails, or whose value is not a number, gives way to the default text; if that fails
// too, the result is 0. A "$" reference to a failing parameter counts as 0 as well, so "$d+1"
// gives 1, and the error is listed under d and not under x.
TEST(ConfigDouble, TableOfTexts)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> attributes;
        std::string defaultText;
        double expected;
        // The full list in order, each entry as "name: message". A failing default adds nothing
        // here; it shows up only in the log.
        std::vector<std::string> errors;
    };
    // Positions in the messages count characters up to the end of the name that was not found:
    // "2*width" fails at 7, "nope" at 4. In the first "$" row 3.5*2 happens to equal the default,
    // so there the empty error list is what shows that the formula was used.
    const Case cases[] = {
        { "plain number", { { "x", "2.5" } }, "7", 2.5, {} },
        { "formula", { { "x", "1/4+sin(0)" } }, "7", 0.25, {} },
        { "INF is positive infinity", { { "x", "INF" } }, "7", Inf, {} },
        { "$ reference", { { "x", "$d*2" }, { "d", "3.5" } }, "7", 7.0, {} },
        { "$ reference to a missing parameter is 0", { { "x", "$d*2+1" } }, "7", 1.0, {} },
        { "$ reference to a failing parameter gives its fallback", { { "x", "$d+1" }, { "d", "nope" } }, "7",
            1.0, { "d: Position 4: no function 'nope' with 0 arguments" } },
        { "empty attribute", { { "x", "" } }, "7", 7.0, { "x: no formula" } },
        { "unresolved name", { { "x", "2*width" } }, "7", 7.0,
            { "x: Position 7: no function 'width' with 0 arguments" } },
        { "unresolved name with a bad default", { { "x", "2*width" } }, "3*", 0.0,
            { "x: Position 7: no function 'width' with 0 arguments" } },
        { "missing parameter gives the default text's value", {}, "2*pi", 2 * 3.14159265358979323846, {} },
        { "imaginary part dropped", { { "x", "(3+4*i)*1" } }, "0", 3.0, {} },
        // A value that is no number is no value either.
        { "INF-INF", { { "x", "INF-INF" } }, "7", 7.0, { "x: the value is not a number" } },
        { "0*INF", { { "x", "0*INF" } }, "7", 7.0, { "x: the value is not a number" } },
        { "0/0", { { "x", "0/0" } }, "7", 7.0, { "x: the value is not a number" } },
        { "$ reference to a value that is no number", { { "x", "$d+1" }, { "d", "INF-INF" } }, "7", 1.0,
            { "d: the value is not a number" } },
        { "no number with a default that is none either", { { "x", "INF-INF" } }, "INF*0", 0.0,
            { "x: the value is not a number" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.attributes);
        // Starts from an empty error list, so that what is compared below comes from this one
        // read.
        f.element->UpdateParameter();
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", c.defaultText, false), c.expected);
        EXPECT_EQ(f.element->GetErrors(), c.errors);
    }
}

// A numeric default passes through its text with seven significant digits, and the reader returns
// the value of that text, not the number passed in. One third therefore reads as 0.3333333 even
// when nothing is written, and the first read agrees with all later reads of the stored text.
TEST(ConfigDouble, MissingParameterIsWrittenWithItsDefaultOnlyWhenAsked)
{
    struct Case {
        double defaultValue;
        std::string written;
    };
    for (const Case& c : { Case { 1000.0, "1000" }, Case { 0.001, "0.001" }, Case { 1e-7, "1e-07" },
             Case { 1.0 / 3, "0.3333333" }, Case { 800.0, "800" }, Case { -2.5e12, "-2.5e+12" } }) {
        SCOPED_TRACE(c.written);
        Fixture f;
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", c.defaultValue, false), std::stod(c.written));
        // Without the last argument set, a read leaves the node as it was.
        EXPECT_EQ(AttributeOf(*f.element, "x"), Missing);
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", c.defaultValue, true), std::stod(c.written));
        EXPECT_EQ(AttributeOf(*f.element, "x"), c.written);
    }
}

TEST(ConfigDouble, NumbersIgnoreTheProcessLocale)
{
    // A null locale only asks for the current one. The answer is copied into a string because a
    // later setlocale() call may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    // German writes a decimal comma. A formatter that followed the locale would store "0,001", and
    // a parser that did would stop at the point and read 2.5 as 2.
    Fixture f(Attrs { { "y", "2.5" } });
    const double written = f.element->ConfigDouble("x", 0.001, true);
    const double read = f.element->ConfigDouble("y", 0.0, false);
    // The old locale is back before the first check, so neither the output of a failing check nor
    // a later test runs under the German one.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(AttributeOf(*f.element, "x"), "0.001");
    EXPECT_DOUBLE_EQ(written, 0.001);
    EXPECT_DOUBLE_EQ(read, 2.5);
}

// Nothing is cached between reads: L/2 gives 150 while L is 300 and 25 as soon as L is 50, without
// an update of the element in between.
TEST(ConfigDouble, SeesTheVariablesOfTheEnclosingScopesAtEachEvaluation)
{
    Fixture f(Attrs { { "x", "L/2" } });
    f.scope.numbers["L"] = 300.0;
    EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", 0.0, false), 150.0);
    f.scope.numbers["L"] = 50.0;
    EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", 0.0, false), 25.0);
    // A scope variable named like a built-in wins over it.
    f.scope.numbers["pi"] = 3.0;
    f.element->SetParameter("x", "pi");
    EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", 0.0, false), 3.0);
}

TEST(ConfigDouble, DollarCyclesFailInsteadOfRecursing)
{
    {
        SCOPED_TRACE("a parameter that needs itself");
        Fixture f(Attrs { { "a", "$a+1" } });
        // While a is being read, "$a" does not exist for the parser, so it fails like any unknown
        // name, at the end of the two characters "$a". The read then falls back to the default 5.
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("a", 5.0, false), 5.0);
        EXPECT_EQ(f.element->GetErrors(),
            std::vector<std::string> { "a: Position 2: no function '$a' with 0 arguments" });
    }
    {
        SCOPED_TRACE("two parameters that need each other");
        Fixture f(Attrs { { "a", "$b*2" }, { "b", "$a+1" } });
        // b cannot use a while a is being read: b fails and falls back to 0, so a is 0.
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("a", 5.0, false), 0.0);
        EXPECT_EQ(f.element->GetErrors(),
            std::vector<std::string> { "b: Position 2: no function '$a' with 0 arguments" });
        // Read on its own, b meets the loop at the other end.
        f.element->UpdateParameter();
        // Here a is the one that fails and counts as 0, so b is 0+1.
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("b", 5.0, false), 1.0);
        EXPECT_EQ(f.element->GetErrors(),
            std::vector<std::string> { "a: Position 2: no function '$b' with 0 arguments" });
    }
    {
        SCOPED_TRACE("the same parameter twice is no loop");
        Fixture f(Attrs { { "a", "$b+$b" }, { "b", "3" } });
        // A name is blocked only while its own read is under way. The first "$b" has finished when
        // the second one starts, so both give 3.
        EXPECT_DOUBLE_EQ(f.element->ConfigDouble("a", 5.0, false), 6.0);
        EXPECT_TRUE(f.element->GetErrors().empty());
    }
}

TEST(ConfigDouble, FailedReadsAreLoggedInTheDebugContext)
{
    LogCapture log;
    Fixture f(Attrs { { "x", "2*width" } });
    // Text and default both fail, and each of the two failures gets a log line of its own.
    f.element->ConfigDouble("x", "3*", false);
    // The text searched for is also part of "DEFAULT-DOUBLE-PARAMETER[x]", so one search finds
    // both lines, the parameter's first and the default's second.
    const auto first = log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "DOUBLE-PARAMETER[x]");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(
        first[0].find(
            "] [ConfigDouble]: ERROR: DOUBLE-PARAMETER[x]: Position 7: no function 'width' with 0 arguments"),
        std::string::npos);
    EXPECT_NE(
        first[1].find("] [ConfigDouble]: ERROR: DEFAULT-DOUBLE-PARAMETER[x]['3*']: "), std::string::npos);
    // The time stamp: "[hh:mm:ss.mmm] ".
    ASSERT_GE(first[0].size(), 15u);
    EXPECT_EQ(first[0][0], '[');
    EXPECT_EQ(first[0][3], ':');
    // Counted from 0: the bracket, hh at 1, a colon at 3, mm at 4, a colon at 6, ss at 7, the
    // point at 9, three digits from 10, then the closing bracket at 13 and a blank, 15 characters
    // in all.
    EXPECT_EQ(first[0][9], '.');
    EXPECT_EQ(first[0].substr(13, 2), "] ");
}

TEST(ConfigDouble, AFailingTextOfADocumentIsToldToTheUserOnce)
{
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.New());
    PlainConstructor constructor;
    ABCD::Element* lens = constructor.Create(nullptr);
    lens->SetParameter("name", "Lens 1");
    lens->SetParameter("L", "1,5");
    // The warnings name the document and the element, and only an element inside a document raises
    // them, so the lens has to be appended before the first read.
    ASSERT_TRUE(document.AppendElement(lens));
    // Searches the log anew at each call, so every later count includes the warnings added since.
    const auto warnings = [&log] { return log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, ""); };

    // Read again and again, as updates, tool tips and "$" references do: one warning,
    // and the value is the default's.
    for (int i = 0; i < 3; ++i) {
        // The update empties the error list, yet the warning must not come again. What has been
        // told is therefore remembered apart from that list.
        lens->UpdateParameter();
        EXPECT_EQ(lens->ConfigDouble("L", 1000.0, false), 1000.0);
    }
    ASSERT_EQ(warnings().size(), 1u);
    // rfind() with position 0 matches only at the start of the line; the parser's message that
    // follows is left open.
    EXPECT_EQ(
        warnings()[0].rfind("new document: element 'Lens 1': parameter 'L' = '1,5' is not used: ", 0), 0u)
        << warnings()[0];

    // Another failing text is told too; a good one and the text of no parameter are not.
    lens->SetParameter("L", "2*width");
    lens->ConfigDouble("L", 1000.0, false);
    lens->ConfigDouble("L", 1000.0, false);
    lens->SetParameter("L", "2");
    lens->ConfigDouble("L", 1000.0, false);
    lens->ConfigDouble("M", "1", false);
    // One warning for "1,5" and one for "2*width", although each text was read more than once.
    ASSERT_EQ(warnings().size(), 2u);
    EXPECT_EQ(warnings()[1],
        "new document: element 'Lens 1': parameter 'L' = '2*width' is not used: "
        "Position 7: no function 'width' with 0 arguments");

    // An element of no document (a template, a copy on its way) keeps its errors to itself.
    Fixture loose(Attrs { { "L", "1,5" } });
    loose.element->ConfigDouble("L", 1000.0, false);
    EXPECT_EQ(warnings().size(), 2u);
    // The error entry is still made; only the warning to the user is left out.
    EXPECT_FALSE(loose.element->GetErrors("L").empty());
}

TEST(ConfigDouble, ErrorEntriesAccumulateUntilTheNextUpdate)
{
    // One name is the beginning of the other, so a search by prefix would wrongly show the errors
    // of R_s under R.
    Fixture f(Attrs { { "R_s", "oops" }, { "R", "1" } });
    f.element->ConfigDouble("R_s", 1.0, false);
    f.element->ConfigDouble("R_s", 1.0, false);
    EXPECT_EQ(f.element->GetErrors().size(), 2u);
    // Asking for one parameter drops the "R_s:" in front; each entry keeps its leading blank and
    // ends with a line break.
    EXPECT_EQ(f.element->GetErrors("R_s"),
        " Position 4: no function 'oops' with 0 arguments\n Position 4: no function 'oops' with 0 "
        "arguments\n");
    EXPECT_EQ(f.element->GetErrors("R"), "");
    EXPECT_EQ(f.element->GetErrors("R_"), "");
    f.element->UpdateParameter();
    EXPECT_TRUE(f.element->GetErrors().empty());
}

// A text that starts with a number is read as that number and the rest is ignored; any other text
// is evaluated as a formula and rounded. So "2*3" is 2, while "(5)/2" starts with a bracket and
// gives 2.5, rounded to 3. Values that fit no integer are errors and not clamped.
TEST(ConfigInt, TableOfTexts)
{
    struct Case {
        std::string text;
        long expected;
        bool error;
    };
    const Case cases[] = {
        { "12", 12, false },
        { "-7", -7, false },
        { "12 ", 12, false },
        { "12 steps", 12, false },
        { "2*3", 2, false }, // a number followed by more text is that number
        { "(5)/2", 3, false }, // halves round away from zero
        { "-(5)/2", -3, false },
        { "2.5", 3, false }, // a whole number the user typed, rounded like a formula
        { "1e3", 1000, false }, // not 1
        { "1e3 steps", 1000, false },
        { "  4", 4, false },
        { "$n+1", 5, false },
        { "", 9, true },
        { "lots", 9, true },
        { "INF", 9, true }, // no integer
        { "99999999999999999999999", 9, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every row gets n as well, though only "$n+1" uses it: 4+1 is 5.
        Fixture f(Attrs { { "k", c.text }, { "n", "4" } });
        EXPECT_EQ(f.element->ConfigInt("k", 9L, false), c.expected);
        EXPECT_EQ(f.element->GetErrors("k").empty(), !c.error);
    }
}

TEST(ConfigInt, DefaultsAndFailingDefaults)
{
    LogCapture log;
    Fixture f(Attrs { { "k", "nope" } });
    EXPECT_EQ(f.element->ConfigInt("missing", 42L, true), 42);
    EXPECT_EQ(AttributeOf(*f.element, "missing"), "42");
    // The default text is evaluated as a whole, 7/2 = 3.5 rounded to 4. The rule that a leading
    // number ends the reading, which makes "2*3" a 2 in a parameter, does not apply to it.
    EXPECT_EQ(f.element->ConfigInt("k", "7/2", false), 4);
    EXPECT_EQ(f.element->ConfigInt("k", "alsonope", false), 0);
    // One entry for each of the two failed reads of k; the failing default "alsonope" adds none.
    EXPECT_EQ(f.element->GetErrors().size(), 2u);
    // With "ERROR: " directly before the name, this search passes over the "DEFAULT-INT-PARAMETER"
    // line, which is counted separately below.
    EXPECT_EQ(
        log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "[ConfigInt]: ERROR: INT-PARAMETER[k]: ").size(),
        2u);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG,
                     "[ConfigInt]: ERROR: DEFAULT-INT-PARAMETER[k]['alsonope']: ")
                  .size(),
        1u);
}

// Only the lower-case words "true" and "false" are known. Otherwise a leading whole number
// decides, and anything but 0 is true, so "-1 apples" is true. All other texts, the empty one
// included, give the default and an error entry.
TEST(ConfigBool, TableOfTexts)
{
    struct Case {
        const char* text; // null: parameter missing
        bool defaultValue;
        bool expected;
        bool error;
    };
    const Case cases[] = {
        { nullptr, false, false, false },
        { nullptr, true, true, false },
        { "true", false, true, false },
        { "false", true, false, false },
        { "1", false, true, false },
        { "0", true, false, false },
        { "2", false, true, false },
        { "-1 apples", false, true, false },
        { "TRUE", false, false, true },
        { "True", true, true, true },
        { "yes", false, false, true },
        { "", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        Fixture f;
        // A null text leaves the parameter out altogether, which is no error, whereas an empty
        // text is one.
        if (c.text)
            f.element->SetParameter("b", c.text);
        EXPECT_EQ(f.element->ConfigBool("b", c.defaultValue, false), c.expected);
        EXPECT_EQ(f.element->GetErrors(),
            c.error ? std::vector<std::string> { "b: invalid boolean" } : std::vector<std::string> {});
    }
}

TEST(ConfigBool, MissingParameterIsWrittenAsOneOrZero)
{
    Fixture f;
    f.element->ConfigBool("on", true, true);
    f.element->ConfigBool("off", false, true);
    // Written as a digit and not as a word; the reader accepts both forms.
    EXPECT_EQ(AttributeOf(*f.element, "on"), "1");
    EXPECT_EQ(AttributeOf(*f.element, "off"), "0");
}

// A name between two percent signs is replaced when the scope knows it; otherwise the text stays
// as it is and is no error. In "%x%dir%" the name x is unknown, so "%x" is copied and the second
// sign opens "%dir%". In "%dir%%dir%" both signs of the first name are used up, so the third opens
// a new one.
TEST(ConfigString, PercentExpansion)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "plain", "plain" },
        { "%dir%/file.abcd", "/data/run/file.abcd" },
        { "%x%", "%x%" },
        { "a%%b", "a%%b" },
        { "%x%dir%", "%x/data/run" }, // the closing sign of an unknown name opens the next one
        { "50%", "50%" },
        { "%dir%%dir%", "/data/run/data/run" },
        { "%self%", "%dir%" }, // a value is not searched again
        { "Größe %unit%", "Größe µm" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(Attrs { { "s", c.text } });
        f.scope.texts = { { "dir", "/data/run" }, { "self", "%dir%" }, { "unit", "µm" } };
        EXPECT_EQ(f.element->ConfigString("s", "", false), c.expected);
        // File names go through the same expansion as ordinary texts.
        EXPECT_EQ(f.element->ConfigFilename("s", "", false), c.expected);
    }
    Fixture f;
    f.scope.texts["n"] = "3";
    EXPECT_EQ(f.element->ConfigString("missing", "%n% mm", true), "3 mm");
    // The default is written as given, before expansion.
    EXPECT_EQ(AttributeOf(*f.element, "missing"), "%n% mm");
    f.element->SetParameter("x", "%n%*2");
    // The expansion comes before the evaluation: "%n%*2" turns into "3*2", which then gives 6.
    EXPECT_DOUBLE_EQ(f.element->ConfigDouble("x", 0.0, false), 6.0);
}

TEST(GetEvaluatedParameter, ShowsNumbersWithSevenDigitsAndExpandsTexts)
{
    const std::string layouts = std::string(RESONARA_TEST_DATA) + "/layouts_plain.xml";
    // The layouts belong to the process-wide manager and not to the fixture, so a test that
    // depends on them loads them itself.
    ASSERT_TRUE(ABCD::ElementManager::Get().LoadLayout(layouts));
    Fixture f(Attrs { { "third", "1/3" }, { "count", "7/2" }, { "label", "%unit%" } });
    f.scope.texts["unit"] = "mm";
    EXPECT_EQ(f.element->GetEvaluatedParameter("third"), "0.3333333");
    // The value is shown as evaluated, without the rounding that ConfigInt() would apply.
    EXPECT_EQ(f.element->GetEvaluatedParameter("count"), "3.5");
    EXPECT_EQ(f.element->GetEvaluatedParameter("label"), "mm");
    // Missing parameters show the layout default, evaluated.
    EXPECT_EQ(f.element->GetEvaluatedParameter("length"), "250");
    // With neither a stored text nor a layout entry there is nothing to evaluate, and the answer
    // is an empty text.
    EXPECT_EQ(f.element->GetEvaluatedParameter("notInLayout"), "");
    // Showing a parameter writes nothing.
    EXPECT_EQ(AttributeOf(*f.element, "length"), Missing);
}

TEST(GetEvaluatedParameter, AFailingParameterShownAgainAndAgainIsListedOnce)
{
    const std::string layouts = std::string(RESONARA_TEST_DATA) + "/layouts_plain.xml";
    ASSERT_TRUE(ABCD::ElementManager::Get().LoadLayout(layouts));
    // "third" fails when the element is updated; "length" only where it is shown.
    Fixture f(Attrs { { "third", "foo*2" }, { "length", "2+" } });
    f.element->UpdateParameter();
    // This read makes the one entry for "third" that the later looks must not repeat.
    f.element->ConfigDouble("third", 0.0, false);
    const std::string third = " Position 3: no function 'foo' with 0 arguments\n";
    ASSERT_EQ(f.element->GetErrors("third"), third);
    ASSERT_EQ(f.element->GetErrors("length"), "");
    for (int look = 0; look < 3; ++look) {
        EXPECT_EQ(f.element->GetEvaluatedParameter("third"), "0");
        // "2+" cannot be evaluated, so the layout's default is shown instead, the same 250 as for
        // a missing parameter.
        EXPECT_EQ(f.element->GetEvaluatedParameter("length"), "250");
    }
    EXPECT_EQ(f.element->GetErrors("third"), third);
    // Six looks add a single entry, the one for "length" at its first failure. ConfigDouble(), in
    // contrast, adds one at each failing read.
    EXPECT_EQ(f.element->GetErrors().size(), 2u);
    EXPECT_FALSE(f.element->GetErrors("length").empty());
}

TEST(UpdateParameter, WritesNameAndConditionAndTracesTheCondition)
{
    LogCapture log;
    Fixture f(Attrs { { "condition", "wavelength > %cut%" } });
    f.scope.texts["cut"] = "1000";
    EXPECT_TRUE(f.element->UpdateParameter());
    // No name was given, so the update fills in the type's default name and, as the next check
    // shows, stores it in the node as well.
    EXPECT_EQ(f.element->GetName(), "Plain thing");
    EXPECT_EQ(AttributeOf(*f.element, "name"), "Plain thing");
    // The condition is only expanded, not evaluated: "%cut%" becomes 1000 and the comparison stays
    // text. The cast is valid because the fixture's constructor builds a PlainElement.
    EXPECT_EQ(static_cast<PlainElement&>(*f.element).Condition(), "wavelength > 1000");
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG,
                     "] [UpdateParameter]: condition='wavelength > 1000'")
                  .size(),
        1u);
}

TEST(ElementApply, TransformsTheBeamParameterByTheMatrix)
{
    // A thin lens of f = 0.5 m on a flat wavefront: 1/q' = 1/q - 1/f.
    std::complex<double> q(0.0, -2.0);
    // The four numbers are A, B, C and D of q' = (A*q + B) / (C*q + D), and q is changed in place.
    // With C = -1/f = -2 this is -2i / (1 + 4i), about -0.471 - 0.118i.
    EXPECT_TRUE(ABCD::Element::Apply(q, 1.0, 0.0, -2.0, 1.0));
    const std::complex<double> expected = 1.0 / (1.0 / std::complex<double>(0.0, -2.0) - 2.0);
    EXPECT_NEAR(std::abs(q - expected), 0.0, 1e-12);
    // Free space of 0.3 m adds 0.3 to q.
    std::complex<double> r(0.1, -1.0);
    // The same call with complex coefficients. With A = D = 1 and C = 0 the divisor is 1, so only
    // B is added: 0.1 - i becomes 0.4 - i.
    ABCD::Element::Apply(r, std::complex<double>(1.0), std::complex<double>(0.3), std::complex<double>(0.0),
        std::complex<double>(1.0));
    EXPECT_NEAR(std::abs(r - std::complex<double>(0.4, -1.0)), 0.0, 1e-12);
}

} // namespace
