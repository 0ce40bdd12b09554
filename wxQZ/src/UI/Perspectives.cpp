/*
 * Keeps perspectives in a settings tree, each in a numbered node that holds copies of chosen
 * settings. StoreProfile fills such a node and RestoreProfile writes its content back. In both, a
 * path ending in "/" means a whole subtree and any other path a single value.
 */
#include "wxQZ/UI/Perspectives.h"

#include "wxQZ/ParamSource/AParamSource.h"

#include <wx/tokenzr.h>

namespace wxQZ::Perspectives {

namespace {

const wxString PERSPECTIVE_NODE = "perspectives/perspective%d";

bool IsSubtree(const wxString& path)
{
    return path.EndsWith("/");
}

wxString WithoutSlash(const wxString& path)
{
    return path.substr(0, path.length() - 1);
}

} // namespace

wxArrayString SplitNames(const wxString& stored)
{
    // Empty names are dropped: "a;;b" gives "a" and "b".
    return wxStringTokenize(stored, ";", wxTOKEN_STRTOK);
}

wxString JoinNames(const wxArrayString& names)
{
    // The '\0' turns escaping off, so a name must not contain ';' or SplitNames would return it in
    // pieces.
    return wxJoin(names, ';', '\0');
}

wxString NodePath(const wxString& base, size_t index)
{
    return base + wxString::Format(PERSPECTIVE_NODE, static_cast<int>(index));
}

void StoreProfile(AParamSource& settings, const wxString& path, const wxArrayString& profilePaths)
{
    // Clears the earlier copy, so entries of a longer list do not survive.
    settings.removeNode(path);
    AParamSource::Ptr node;
    for (const wxString& profilePath : profilePaths) {
        node = node ? node->getNextNode() : settings.getNode(path + "/profile_value");
        node->setString("path", profilePath);
        if (IsSubtree(profilePath)) {
            if (AParamSource::Ptr subtree = settings.queryNode(WithoutSlash(profilePath)))
                subtree->copyTo(*node->getNode("node"));
        } else {
            wxString value;
            // A setting that does not exist is stored as a path without a value, which
            // RestoreProfile takes as an order to remove it.
            if (settings.queryString(profilePath, value))
                node->setString("value", value);
        }
    }
}

void RestoreProfile(AParamSource& settings, const wxString& path)
{
    // Removals run first, so a value stored for a place inside a removed subtree is still written
    // by the second loop.
    for (AParamSource::Ptr node = settings.queryNode(path + "/profile_remove"); node;
         node = node->queryNextNode()) {
        wxString target;
        if (!node->queryString("path", target))
            continue;
        if (IsSubtree(target))
            settings.removeNode(WithoutSlash(target));
        else
            settings.removeParam(target);
    }
    for (AParamSource::Ptr node = settings.queryNode(path + "/profile_value"); node;
         node = node->queryNextNode()) {
        wxString target;
        if (!node->queryString("path", target))
            continue;
        if (IsSubtree(target)) {
            // Emptied before copying, so settings added since the profile was stored do not remain
            // mixed in.
            settings.removeNode(WithoutSlash(target));
            if (AParamSource::Ptr copy = node->queryNode("node"))
                copy->copyTo(*settings.getNode(WithoutSlash(target)));
        } else {
            wxString value;
            if (node->queryString("value", value))
                settings.setString(target, value);
            else
                settings.removeParam(target);
        }
    }
}

// Later nodes move down by one: with count 4 and index 1, node 2 becomes 1 and 3 becomes 2. Rising
// order matters, because each copy needs the place below it already cleared.
void RemoveNode(AParamSource& settings, const wxString& base, size_t index, size_t count)
{
    settings.removeNode(NodePath(base, index));
    for (size_t k = index + 1; k < count; ++k) {
        AParamSource::Ptr later = settings.queryNode(NodePath(base, k));
        if (!later)
            continue;
        later->copyTo(*settings.getNode(NodePath(base, k - 1)));
        settings.removeNode(NodePath(base, k));
    }
}

} // namespace wxQZ::Perspectives
