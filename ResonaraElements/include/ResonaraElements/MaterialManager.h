#pragma once

#include "ResonaraElements/Export.h"
#include "utilsQZ/MaterialDB.h"
#include "wxQZ/Manager.h"

#include <wx/event.h>
#include <wx/string.h>

// The material database of the element types: on first use it loads the material file
// named by "/materials/database" and then the user's custom file named by
// "/materials/customDatabase", registers itself as the process's MaterialDB and fills
// the choice lists of the parameter panels, where "@materials" stands for the names of
// the materials that have a reference or a URL.
class RESONARAELEMENTS_API MaterialManager : public wxEvtHandler,
                                             public wxQZ::Manager<MaterialManager>,
                                             public MaterialDB {
public:
    MaterialManager();
    ~MaterialManager() override;
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    // The custom material file as configured, placeholders expanded.
    wxString getCustomMaterialPath() const;
    // Merges the custom material file into the database again; materials that left the
    // file stay. A missing file is normal and silent, a broken one is reported.
    void reloadCustomMaterials();

    // Answers the choice editors' question for their list text.
    void onQueryParameterChoiceString(wxCommandEvent& event);
};

WXQZ_DECLARE_SINGLETON(RESONARAELEMENTS_API, MaterialManager)
