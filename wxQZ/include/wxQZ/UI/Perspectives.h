#pragma once

#include "wxQZ/Export.h"

#include <wx/arrstr.h>
#include <wx/string.h>

namespace wxQZ {

class AParamSource;

// How the main frame keeps its perspectives in the settings, apart from any window.
namespace Perspectives {

// The stored name list: names joined by ";"; empty parts are dropped.
WXQZ_API wxArrayString SplitNames(const wxString& stored);
WXQZ_API wxString JoinNames(const wxArrayString& names);

// The node of the perspective with number index below the frame's settings path:
// base + "perspectives/perspective" + index.
WXQZ_API wxString NodePath(const wxString& base, size_t index);

// Replaces the profile under the node path with the present values of the profile
// paths: one "profile_value" node per path, holding "path" and either its "value" or,
// for a path ending in "/", a copy of that subtree in "node". A path without a value
// gets no "value", so restoring removes it again.
WXQZ_API void StoreProfile(AParamSource& settings, const wxString& path, const wxArrayString& profilePaths);

// Puts back the profile under the node path: first removes what the "profile_remove"
// nodes name, then sets, replaces or removes what the "profile_value" nodes name.
WXQZ_API void RestoreProfile(AParamSource& settings, const wxString& path);

// Removes the node of perspective index and moves the nodes of the later ones (up to
// count) down by one number, in step with the name list.
WXQZ_API void RemoveNode(AParamSource& settings, const wxString& base, size_t index, size_t count);

} // namespace Perspectives

} // namespace wxQZ
