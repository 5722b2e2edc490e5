#pragma once
// The prompt that asks the description of a device before it is inserted.
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfmAssigName;
}

class TfmAssigName : public QDialog {
    Q_OBJECT
public:
    // DescriptionTaken answers whether another device of the installation has
    // that description already.
    TfmAssigName(QWidget* Owner, int Port, const QString& Host, const QString& ProposedName,
                 std::function<bool(const QString&)> DescriptionTaken);
    ~TfmAssigName() override;

    QString Description() const;

    // OK or Enter: an empty description does nothing, a taken one is refused
    // with a message; any other closes the prompt as accepted.
    void B1Click();

    // The prompt has no way out but a description.
    void reject() override {}

private:
    std::unique_ptr<Ui::TfmAssigName> ui;
    std::function<bool(const QString&)> m_descriptionTaken;
};
