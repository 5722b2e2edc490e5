/*
 * Completes the shared window for one channel: the base builds the meters, the constructor adds
 * their controller and fits the title.
 */
#include "device/ui/ufmVumeterXOstrand.h"

#include "device/ui/uVumeterLayout.h"

#include <QLabel>

TfmVumeterXOstrand::TfmVumeterXOstrand(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device_)
    : TfmVumeterXBase(Owner, corvane::kVumeterGroupWidth + 8, ShowPrgCrd, QStringLiteral("lbCH1"), std::move(Device_))
{
    lbCH1 = Ch1Label;
    Control = std::make_unique<TVumeterControlOstrand>(Panel1, Panel2, Panel3, Panel4, Image1->pixmap().toImage(),
                                                       Device);
    FitTitle();
}

// Called here because the base destructor can no longer reach this override.
TfmVumeterXOstrand::~TfmVumeterXOstrand()
{
    FreeControl();
}
