#pragma once

#include "ResonaraModel/ABCDNames.h"
#include "ResonaraModel/Export.h"

#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class ABCDFile;

namespace ABCD {

class Beam;
class ElementConstructor;
class PreparedCondition;

// Base of every optical element. An element keeps all its parameters as text attributes
// of one "elem" node, which is at once its in-memory parameter store and its persistent
// form inside a set-up document. Texts become values only when a reader asks for them;
// element types read theirs in UpdateParameter and keep the converted values.
//
// An element knows its type, its document (owner), the group that contains it (parent;
// for a top-level element the document, which is the root group) and an id unique in
// its document. Changes are reported up the parent chain with Modify, and variable
// look-ups climb the same chain, so groups and the document answer them by overriding
// ResolveComplexVar, ResolveStringVar and Modify.
class RESONARAMODEL_API Element {
public:
    // Element types keep the caption of `constructor` as the name until the first update.
    explicit Element(const ElementConstructor* constructor);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // A new element of the same type with a copy of this element's node (and so its id);
    // no owner, no parent. The caller owns it.
    virtual Element* Clone() const;
    // Appends a deep copy of the node to `parent`; false without node.
    virtual bool Save(TiXmlElement* parent);
    // Replaces the node by a copy of `node`, or by a new default node when it is null,
    // and re-reads the parameters; returns (and keeps as IsOk) what UpdateParameter says.
    // A node that is no "elem" node of this element's type is a failed check; the element
    // then keeps the node it had.
    virtual bool Load(const TiXmlElement* node);
    // Load in two steps, for an element that is built alone and then put into a document:
    // Build takes a copy of `node` (an "elem" node of this type) and its id, and a group
    // builds its subtree from it, without reading a parameter; FirstRead then reads them
    // once, within the scopes of the element's place. IsOk is kept as both say: a group
    // one of whose elements cannot be built is not.
    virtual void Build(const TiXmlElement& node);
    bool FirstRead();
    // Reads "name" and "condition"; element types call it first and then read theirs.
    virtual bool UpdateParameter();
    virtual TiXmlElement* GetParameter();
    virtual const TiXmlElement* GetParameter() const;
    // The type's parameter layout; null without constructor or layout.
    virtual const TiXmlElement* GetLayout() const;
    virtual bool Apply(Beam& beam) = 0;
    // The return path through the element; the forward application by default.
    virtual bool ApplyR(Beam& beam);
    // Change flags that Modify carries, a bit set.
    static constexpr int Saved = 0; // after a successful save: no longer modified
    static constexpr int ParameterChanged = 1; // a parameter value or a name
    static constexpr int TreeChanged = 2; // insert, move, remove, clear, load of a group
    static constexpr int Migrated = ParameterChanged | TreeChanged; // an older document brought up to date

    // Passes change flags up to the parent.
    virtual void Modify(int flags);
    virtual void PerformAction(const std::string& action);
    // A numeric variable of the enclosing scopes; the parent's answer, null without parent.
    virtual const std::complex<double>* ResolveComplexVar(const std::string& name);
    // A text variable of the enclosing scopes; the parent's answer, false without parent.
    virtual bool ResolveStringVar(const std::string& name, std::string& value);
    // Joins the document `owner`: the id stays when the document accepts it, otherwise
    // the element takes a new one (written into "id").
    virtual void SetOwner(ABCDFile* owner);
    // Adds default attributes or children to a freshly created node.
    virtual void CreateDefaultParameter(TiXmlElement* node);

    const ElementConstructor* GetConstructor() const { return m_constructor; }
    ABCDFile* GetOwner() const { return m_owner; }
    Element* GetParent() const { return m_parent; }
    std::uint32_t GetId() const { return m_id; }
    bool IsOk() const { return m_ok; }
    // Sets the parent link only; the group operations call it.
    void SetParent(Element* parent);

    std::string GetName() const { return m_name; }
    // Sets the name and the "name" attribute, reports ParameterChanged; false without node.
    bool SetName(const std::string& name);
    // Whether `element` is on the parent chain; true for null (every chain ends there).
    bool IsAncestor(Element* element) const;

    // The raw text of a parameter, or with useDefault the layout's default; value is left
    // alone when the result is false.
    bool GetParameter(const std::string& name, std::string& value, bool useDefault) const;
    // Sets or adds an attribute; reports nothing and re-reads nothing.
    bool SetParameter(const std::string& name, const std::string& value);
    bool ClearParameter(const std::string& name);
    const TiXmlElement* GetParameterLayout(const std::string& name) const;

    // Entries "<parameter>: <message>" of the last parameter update and the reads since.
    const std::vector<std::string>& GetErrors() const { return m_errors; }
    // The messages of one parameter, each with its leading blank and a line feed.
    std::string GetErrors(const std::string& name) const;

    // Typed readers. A missing parameter gives the default, written into the node when
    // `create` is true. Texts are percent-expanded ("%name%" becomes the text variable
    // name of the enclosing groups); numbers are formulas of the element's "$parameters"
    // and the numeric variables of the enclosing groups. A failure is recorded, logged
    // and answered with the default; readers never throw.
    std::string ConfigString(const std::string& name, const std::string& defaultValue, bool create);
    std::string ConfigFilename(const std::string& name, const std::string& defaultValue, bool create);
    bool ConfigBool(const std::string& name, bool defaultValue, bool create);
    long ConfigInt(const std::string& name, const std::string& defaultValue, bool create);
    long ConfigInt(const std::string& name, long defaultValue, bool create);
    double ConfigDouble(const std::string& name, const std::string& defaultValue, bool create);
    double ConfigDouble(const std::string& name, double defaultValue, bool create);

    // The text a property panel shows: numbers evaluated ("%.7g"), other kinds expanded;
    // empty when the layout does not describe the parameter.
    std::string GetEvaluatedParameter(const std::string& name);

    // q' = (A·q + B)/(C·q + D); always true.
    static bool Apply(std::complex<double>& q, double A, double B, double C, double D);
    static bool Apply(std::complex<double>& q, const std::complex<double>& A, const std::complex<double>& B,
        const std::complex<double>& C, const std::complex<double>& D);

protected:
    // For derived types that build their node themselves (groups copy only part of a node).
    void ReplaceParameter(std::unique_ptr<TiXmlElement> node);
    void SetId(std::uint32_t id);
    void SetOk(bool ok) { m_ok = ok; }

    // Adds the entry "<name>: <message>" to the error list, for element types that refuse
    // a value their readers accepted. An element of a document also tells the user, once
    // for each text of the parameter that fails.
    void RecordError(const std::string& name, const std::string& message);

    // The expanded "condition" parameter, handed to BeamCondition by Apply.
    std::string m_condition;

private:
    friend class VariableResolverCallback;
    friend class Group;
    friend class BeamCondition;

    struct NumericResult;

    // Takes a copy of `node` (a default node when null) and its id without reading the
    // parameters: a group that loads a tree reads each element once, when the tree stands.
    void ReadNode(const TiXmlElement* node);

    std::string RawText(const std::string& name, const std::string& defaultValue, bool create);
    std::string Expand(const std::string& text);
    NumericResult Evaluate(const std::string& name, const std::string& text);
    // Both number readers in one: the default is `*defaultText`, or `defaultNumber` when
    // that is null.
    double ConfigDouble(
        const std::string& name, const std::string* defaultText, double defaultNumber, bool create);
    // Whether a numeric read of the parameter is under way (a "$" cycle closes there).
    bool IsBeingRead(const std::string& name) const;
    // Enters or leaves the owner's count of the ids in its tree; groups call it as
    // elements join and SetOwner when they leave, so checking an id needs no walk.
    void CountIdInTree(bool counted);
    // Enters the owner's count of the ids in its tree, first taking a new id when the
    // document or an element counted before holds this one: commands and the tree's
    // selection find elements by id, and two holders of one id act on the wrong one.
    void EnterTree();
    // The owner's next id, written into "id"; the owner notes that a taken id was
    // replaced.
    void TakeNewId();

    const ElementConstructor* m_constructor;
    TiXmlElement* m_param = nullptr;
    bool m_ok = false;
    ABCDFile* m_owner = nullptr;
    Element* m_parent = nullptr;
    std::uint32_t m_id = 0;
    // Whether the owner counts m_id among the ids of its tree.
    bool m_idCounted = false;
    std::string m_name;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_reading;
    // Per parameter, the failing text the user was last told about.
    std::map<std::string, std::string> m_reported;
    // The condition as BeamCondition last compiled it, until the set-up changes.
    std::unique_ptr<PreparedCondition> m_prepared;
};

// The layout entry of parameter `name`: depth-first through "element", "group" and "vars"
// containers, first match; null when none or without layout.
RESONARAMODEL_API const TiXmlElement* FindParameterInLayout(
    const std::string& name, const TiXmlElement* layout);

} // namespace ABCD
