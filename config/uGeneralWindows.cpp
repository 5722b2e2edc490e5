/*
 * Picks the General configuration window class from the device's model number and returns a newly
 * allocated window. Callers get a null result both without a device and for a model the switch
 * doesn't list, so they must check it.
 */
#include "config/uGeneralWindows.h"

#include "config/ufmCorvaneConfiguration02.h"
#include "config/ufmCorvaneConfiguration03.h"
#include "config/ufmCorvaneConfiguration04.h"
#include "config/ufmCorvaneConfiguration05.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "config/ufmCorvaneConfiguration07.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

namespace corvane::config {

QWidget* CreateGeneralWindow(QWidget* Owner, TCorvane* Device)
{
    if (!Device)
        return nullptr;
    // The class suffix is not the model number: model 4 gives 05, model 6 shares 04 with model 3,
    // and model 7 gives 07.
    switch (Device->Model()) {
    case 1: return new TfmCorvaneConfiguration02(Owner, Device);
    case 2: return new TfmCorvaneConfiguration03(Owner, Device);
    case 3:
    case 6: return new TfmCorvaneConfiguration04(Owner, Device);
    case 4: return new TfmCorvaneConfiguration05(Owner, Device);
    case 5: return new TfmCorvaneConfiguration06(Owner, Device);
    case 7: return new TfmCorvaneConfiguration07(Owner, Device);
    case 8: return new TfmCorvaneConfiguration08(Owner, Device);
    default: return nullptr;  // the other families' windows come with their own units
    }
}

} // namespace corvane::config
