#include "ResonaraApp.h"

wxIMPLEMENT_APP(ResonaraApp);
