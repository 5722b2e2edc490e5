#pragma once
// The coding picker of one channel and one call type: the codings that the
// device's interface offers, or for the SIP call types the device's coding
// profiles. A double click hands the choice to the opener and closes; the
// picker itself changes nothing and sends nothing.
#include "config/uDeviceDialog.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class TAudioFormats;
class TAudioFormatsList;
class TCorvane;
class TProfile;

namespace Ui {
class TfmCodingSelection;
}

class TfmCodingSelection : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    // The arguments are the dialog's own: the codings and profiles are copied
    // from the device's model here, and never read from it again.
    using TFormatSelected = std::function<void(const TAudioFormats& Format, int ChannelIndex)>;
    using TProfileSelected = std::function<void(const TProfile& Profile, int ChannelIndex)>;

    TfmCodingSelection(QWidget* Owner, int ChannelIndex, const TInterfaceTypeEquipment& CallType, TCorvane* Device);
    ~TfmCodingSelection() override;

    bool ProfileMode() const { return m_profileMode; }

    TFormatSelected OnFormatSelected;
    TProfileSelected OnProfileSelected;

    std::unique_ptr<Ui::TfmCodingSelection> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ArrangeLayout();
    void LoadContent(TCorvane* Device);
    void FillProfilesTree(TCorvane* Device);
    void AddFormatRows(const std::vector<std::unique_ptr<TAudioFormats>>& Formats);
    void ShowProfileFormats();
    void ListCodingDblClick();
    void TreeProfilesDblClick();

    TInterfaceTypeEquipment m_callType;
    bool m_profileMode;
    int m_v35Min = -1;
    int m_v35Max = -1;
    std::vector<std::unique_ptr<TAudioFormats>> m_formats;  // format mode
    std::vector<std::unique_ptr<TProfile>> m_profiles;      // profile mode
    std::vector<std::unique_ptr<TAudioFormats>> m_profileFormats; // the highlighted profile's, shown
    const std::vector<std::unique_ptr<TAudioFormats>>* m_shown = nullptr; // what the list rows index
};
