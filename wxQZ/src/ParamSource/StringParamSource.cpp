/*
 * Keeps parameters in a flat map from absolute paths such as "/a/b#1/c" to strings, so a node is
 * nothing but a path prefix ending in a slash. Reading, setting and removing a value join that
 * prefix to a relative path, drop "#0" indices and then work on the map under the map's lock.
 * Sources for other nodes are clones with a different prefix, which is why the query methods look
 * for a key below the prefix to tell whether a node exists.
 */
#include "wxQZ/ParamSource/StringParamSource.h"

#include "wxQZ/AtomicFile.h"

#include <climits>
#include <utility>
#include <vector>
#include <wx/debug.h>

namespace wxQZ {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A first sibling can be written "a" or "a#0"; both must meet the same key, so "/a#0/x" becomes
// "/a/x". The slash in the search text leaves "#10/" alone, and an index at the very end of a path
// as well.
wxString WithoutZeroIndex(wxString path)
{
    path.Replace("#0/", "/");
    return path;
}

} // namespace

StringParamSource::StringParamSource()
    : m_data(std::make_shared<StringMapData>())
    , m_pathPrefix("/")
{
}

StringParamSource::~StringParamSource() = default;

wxString StringParamSource::fullPath(const wxString& path) const
{
    return path.StartsWith("/") ? path : m_pathPrefix + path;
}

bool StringParamSource::queryString(const wxString& path, wxString& value) const
{
    const wxString key = WithoutZeroIndex(fullPath(path));
    Lock lock(m_data->lock);
    auto found = m_data->map.find(key);
    if (found == m_data->map.end())
        return false;
    value = found->second;
    return true;
}

void StringParamSource::setString(const wxString& path, const wxString& value)
{
    const wxString key = WithoutZeroIndex(fullPath(path));
    wxASSERT_MSG(IsValidPath(key, true), "Invalid path in call to setString.");
    Lock lock(m_data->lock);
    m_data->map[key] = value;
}

bool StringParamSource::removeParam(const wxString& path)
{
    const wxString key = WithoutZeroIndex(fullPath(path));
    Lock lock(m_data->lock);
    return m_data->map.erase(key) > 0;
}

StringParamSource* StringParamSource::clone() const
{
    return new StringParamSource(*this);
}

StringParamSource* StringParamSource::cloneForNode(const wxString& path) const
{
    wxString prefix = fullPath(path);
    // The slash has to be there before the zero index is dropped: "a#0" turns into "a#0/" and then
    // into "a/".
    if (!prefix.EndsWith("/"))
        prefix += "/";
    prefix = WithoutZeroIndex(prefix);
    wxASSERT_MSG(IsValidPath(prefix, false), "Invalid path in call to getNode.");
    StringParamSource* node = clone();
    node->m_pathPrefix = prefix;
    return node;
}

bool StringParamSource::existsAnyValueForNode() const
{
    Lock lock(m_data->lock);
    for (const auto& entry : m_data->map)
        if (entry.first.StartsWith(m_pathPrefix))
            return true;
    return false;
}

// Raises the index that ends the prefix by one: "/item/" gives "/item#1/" and "/item#1/" gives
// "/item#2/". For "/a#1/b/" the text after the "#" is "1/b", which fails the digit test, so "#1"
// is appended to b instead.
wxString StringParamSource::getPathForNextNode() const
{
    wxCHECK_MSG(!m_pathPrefix.empty(), "#1/", "Empty path prefix!");
    const wxString withoutSlash = m_pathPrefix.Left(m_pathPrefix.length() - 1);
    const size_t hash = withoutSlash.rfind('#');
    if (hash != wxString::npos) {
        const wxString digits = withoutSlash.Mid(hash + 1);
        unsigned long n = 0;
        // Nine digits at most keep n + 1 within an unsigned long.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == wxString::npos
            && digits.length() < 10 && digits.ToULong(&n, 10))
            return withoutSlash.Left(hash) + wxString::Format("#%lu/", n + 1);
    }
    return withoutSlash + "#1/";
}

AParamSource::Ptr StringParamSource::getNode(const wxString& path)
{
    return Ptr(cloneForNode(path));
}

AParamSource::Ptr StringParamSource::queryNode(const wxString& path) const
{
    // Nothing is stored for a node itself, so one without a key below its prefix counts as
    // missing.
    Ptr node(cloneForNode(path));
    return static_cast<StringParamSource&>(*node).existsAnyValueForNode() ? node : Ptr();
}

AParamSource::Ptr StringParamSource::getNextNode()
{
    return Ptr(cloneForNode(getPathForNextNode()));
}

AParamSource::Ptr StringParamSource::queryNextNode() const
{
    Ptr node(cloneForNode(getPathForNextNode()));
    return static_cast<StringParamSource&>(*node).existsAnyValueForNode() ? node : Ptr();
}

namespace {

bool EraseBelow(StringParamSource::StringMapData& data, const wxString& prefix)
{
    Lock lock(data.lock);
    bool erased = false;
    for (auto it = data.map.begin(); it != data.map.end();) {
        if (it->first.StartsWith(prefix)) {
            it = data.map.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    return erased;
}

} // namespace

bool StringParamSource::removeNode(const wxString& path)
{
    wxString prefix = fullPath(path);
    // Without the closing slash, removing "a" would also take "/ab/x", since EraseBelow compares
    // beginnings only.
    if (!prefix.EndsWith("/"))
        prefix += "/";
    return EraseBelow(*m_data, prefix);
}

void StringParamSource::removeNode()
{
    EraseBelow(*m_data, m_pathPrefix);
}

void StringParamSource::copyTo(AParamSource& target) const
{
    // Taken under the lock, written after it: the target may share this map.
    std::vector<std::pair<wxString, wxString>> entries;
    {
        Lock lock(m_data->lock);
        // Keys are handed on relative to this node: below "/a/" the key "/a/b/x" becomes "b/x".
        for (const auto& entry : m_data->map)
            if (entry.first.StartsWith(m_pathPrefix))
                entries.emplace_back(entry.first.Mid(m_pathPrefix.length()), entry.second);
    }
    for (const auto& entry : entries)
        target.setString(entry.first, entry.second);
}

bool StringParamSource::operator==(const StringParamSource& other) const
{
    if (m_data == other.m_data)
        return true;
    // Both locks at once, so two threads comparing in opposite order cannot deadlock.
    std::scoped_lock lock(m_data->lock, other.m_data->lock);
    return m_data->map == other.m_data->map;
}

bool StringParamSource::saveFile(const wxString& fileName) const
{
    wxString text;
    {
        Lock lock(m_data->lock);
        // The whole map is written, whatever node this source stands for; the lock is let go
        // before the file is touched.
        for (const auto& entry : m_data->map)
            text << entry.first << "=" << entry.second << "\n";
    }
    return static_cast<bool>(WriteFileAtomically(fileName, text.utf8_string()));
}

} // namespace wxQZ
