/*
 * Loads the settings from a temporary folder unless an instance already exists.
 */
#include "TestSettings.h"

#include "rtest/TestHome.h"

#include <wxQZ/Config.h>

void UseTestSettings()
{
    if (!wxQZ::Config::M_instance)
        wxQZ::Config::Load(wxString::FromUTF8(rtest::MakeTempDir("settings") + "/Resonara.config"), nullptr);
}
