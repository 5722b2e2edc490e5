#pragma once
// What every settings dialog shares: a non-modal tool window that frees
// itself when it closes and tells its opener once, the opener's "one instance,
// button disabled while open" rule, numeric and IPv4 edits, and the device
// colours stored as 24-bit integers with red in the low byte.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QLineEdit;
class TCorvane;

namespace corvane {

class TSettingsDialog : public QWidget {
    Q_OBJECT
public:
    using TClosedEvent = std::function<void(QObject* Sender)>;

    // A tool window with only the close box, centred over its owner (or the
    // screen), freed when it closes.
    explicit TSettingsDialog(QWidget* Owner);

    // Fired once from the close, before the window is freed; the opener
    // clears its reference here.
    TClosedEvent OnDialogClosed;

signals:
    void dialogClosed(QObject* sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The device description for the header, or "" without a device.
    static QString DeviceDescription(TCorvane* Device);

private:
    bool m_closedFired = false;
    bool m_centred = false;
};

// Disables the opener's commands (QWidget or QAction) until the dialog closes.
void DisableWhileOpen(TSettingsDialog* Dialog, const QList<QObject*>& Commands);

// A line edit that takes only whole numbers from Min to Max.
void MakeNumericEdit(QLineEdit* Edit, int Min, int Max);
// The edit's number; false when it holds none or one outside its range.
bool NumericValue(const QLineEdit* Edit, int& Value);

// A line edit that takes only an IPv4 address in dotted form.
void MakeIPv4Edit(QLineEdit* Edit);
// Four dotted decimal parts of 0 to 255, no leading zeros beyond one digit.
bool IsIPv4Text(const QString& Text);
// Empty, or only dots and blanks, or "0.0.0.0".
bool IsBlankIPv4(const QString& Text);

} // namespace corvane
