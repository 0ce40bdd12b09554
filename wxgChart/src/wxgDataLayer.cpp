#include "wxgChart/wxgDataLayer.h"

namespace wxgChart {

namespace {
const char* const NoIndexedAccess = "No directly accessible!";
}

wxgDataLayer::wxgDataLayer(const wxString& title)
    : m_title(title)
    , m_xaxis(nullptr)
    , m_yaxis(nullptr)
    , m_lineStyle(wxgLineStyle::Solid, 2, 5)
    , m_symbol(-2, 5)
{
}

wxgDataLayer::~wxgDataLayer() = default;

bool wxgDataLayer::HasIndexedDataAccess() const { return false; }

long wxgDataLayer::GetCount() const { throw NoIndexedAccess; }

double wxgDataLayer::GetX(long) const { throw NoIndexedAccess; }

double wxgDataLayer::GetY(long) const { throw NoIndexedAccess; }

bool wxgDataLayer::GetPreferedXRange(double& min, double& max, bool)
{
    min = max = NaN;
    return true;
}

bool wxgDataLayer::GetPreferedYRange(double, double, double& min, double& max, bool)
{
    min = max = NaN;
    return true;
}

} // namespace wxgChart
