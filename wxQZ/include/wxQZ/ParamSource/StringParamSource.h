#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamSource/AParamSource.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <wx/hashmap.h>
#include <wx/string.h>

namespace wxQZ {

// Values kept in memory, one map from full path ("/a/b#1/c") to text. A node exists
// while some key lies below it. Node sources and clones share the map; a lock guards
// it, so sources may be used from several threads.
class WXQZ_API StringParamSource : public AStringParamSource {
public:
    using StringMap = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;

    struct StringMapData {
        std::recursive_mutex lock;
        StringMap map;
    };

    StringParamSource();
    StringParamSource(const StringParamSource& other) = default;
    StringParamSource& operator=(const StringParamSource& other) = default;
    ~StringParamSource() override;

    bool removeParam(const wxString& path) override;
    bool queryString(const wxString& path, wxString& value) const override;
    void setString(const wxString& path, const wxString& value) override;
    Ptr getNode(const wxString& path) override;
    Ptr queryNode(const wxString& path) const override;
    Ptr getNextNode() override;
    Ptr queryNextNode() const override;
    bool removeNode(const wxString& path) override;
    void removeNode() override;
    void copyTo(AParamSource& target) const override;

    // A new source (owned by the caller) on the same map and node.
    virtual StringParamSource* clone() const;

    // A new source (owned by the caller) for the node at the path.
    StringParamSource* cloneForNode(const wxString& path) const;
    bool existsAnyValueForNode() const;
    // The prefix of the next sibling node: /list/item/ -> /list/item#1/ -> /list/item#2/.
    wxString getPathForNextNode() const;
    const wxString& getPathPrefix() const { return m_pathPrefix; }

    // Same entries; true at once for sources of one map.
    bool operator==(const StringParamSource& other) const;

    // Writes the whole map as lines "key=value"; false when the file cannot be written.
    bool saveFile(const wxString& fileName) const;

private:
    wxString fullPath(const wxString& path) const;

    std::shared_ptr<StringMapData> m_data;
    wxString m_pathPrefix;
};

} // namespace wxQZ
