#include "config/uDialogKit.h"

#include "device/uTCorvane.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uWindowKit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace corvane {

TSettingsDialog::TSettingsDialog(QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TSettingsDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closedFired)
        return;
    m_closedFired = true;
    if (OnDialogClosed)
        OnDialogClosed(this);
    emit dialogClosed(this);
}

void TSettingsDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnOwnerScreen(this, parentWidget());
}

QString TSettingsDialog::DeviceDescription(TCorvane* Device)
{
    if (Device && Device->Database)
        return Device->Database->GetDeviceDescription();
    return QString();
}

void DisableWhileOpen(TSettingsDialog* Dialog, const QList<QObject*>& Commands)
{
    QList<QPointer<QObject>> held;
    for (QObject* command : Commands) {
        if (auto* w = qobject_cast<QWidget*>(command))
            w->setEnabled(false);
        else if (auto* a = qobject_cast<QAction*>(command))
            a->setEnabled(false);
        held << QPointer<QObject>(command);
    }
    QObject::connect(Dialog, &TSettingsDialog::dialogClosed, Dialog, [held] {
        for (const QPointer<QObject>& command : held) {
            if (auto* w = qobject_cast<QWidget*>(command.data()))
                w->setEnabled(true);
            else if (auto* a = qobject_cast<QAction*>(command.data()))
                a->setEnabled(true);
        }
    });
}

void MakeNumericEdit(QLineEdit* Edit, int Min, int Max)
{
    Edit->setValidator(new QIntValidator(Min, Max, Edit));
}

bool NumericValue(const QLineEdit* Edit, int& Value)
{
    bool ok = false;
    const int v = Edit->text().trimmed().toInt(&ok);
    if (!ok)
        return false;
    if (const auto* range = qobject_cast<const QIntValidator*>(Edit->validator())) {
        if (v < range->bottom() || v > range->top())
            return false;
    }
    Value = v;
    return true;
}

namespace {
const QString kOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
}

void MakeIPv4Edit(QLineEdit* Edit)
{
    // Partial input is allowed while typing; IsIPv4Text checks the result.
    static const QRegularExpression partial(QStringLiteral("^(%1?\\.){0,3}%1?$").arg(kOctet));
    Edit->setValidator(new QRegularExpressionValidator(partial, Edit));
}

bool IsIPv4Text(const QString& Text)
{
    static const QRegularExpression whole(QStringLiteral("^(%1\\.){3}%1$").arg(kOctet));
    return whole.match(Text).hasMatch();
}

bool IsBlankIPv4(const QString& Text)
{
    QString rest = Text;
    rest.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    return rest.isEmpty() || Text.trimmed() == QLatin1String("0.0.0.0");
}

} // namespace corvane
