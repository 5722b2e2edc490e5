#pragma once
// Edits the settings dialogs share (numeric and IPv4), and the device colours
// stored as 24-bit integers with red in the low byte. The dialogs themselves
// stand on TDeviceDialog (config/uDeviceDialog.h).
#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>

class QLineEdit;

namespace corvane {

// A line edit that takes only whole numbers from Min to Max.
void MakeNumericEdit(QLineEdit* Edit, int Min, int Max);
// The edit's number; false when it holds none or one outside its range.
bool NumericValue(const QLineEdit* Edit, int& Value);

// A line edit for an IPv4 address in dotted form. It keeps what is typed;
// FirstBadIPv4Edit finds an edit whose text is no address for "Apply" to refuse.
void MakeIPv4Edit(QLineEdit* Edit);
// The first edit whose text is no address: more than four parts, or a part
// that is neither blank (read as 0) nor a number up to 255. Null when none.
QLineEdit* FirstBadIPv4Edit(std::initializer_list<QLineEdit*> Edits);
// Four dotted decimal parts of 0 to 255, no leading zeros beyond one digit.
bool IsIPv4Text(const QString& Text);
// Empty, or only dots and blanks, or "0.0.0.0".
bool IsBlankIPv4(const QString& Text);

// What a paste by key (Ctrl+V) does in a filtered edit.
enum class TPasteByKey { Filtered, Refused };

// Makes the edit refuse what the user puts in outside the set: a typed key
// outside it is dropped; a paste or a drop keeps only the characters inside
// it. Only what the user adds is filtered: text set by the program (loaded
// from the device or the database) stays as it is, and so does the rest of
// the edit's text when the user types.
void MakeFilteredEdit(QLineEdit* Edit, std::function<bool(QChar)> Allowed,
                      TPasteByKey Paste = TPasteByKey::Filtered);

// A value "Apply" writes from a dialog filled once: what the device reported
// since the dialog was filled (Now differs from Loaded) stays, unless the
// user changed that control; otherwise the control's value (Written).
template <typename T>
T KeepNewerReport(bool UserChanged, const T& Loaded, const T& Now, const T& Written)
{
    return !UserChanged && !(Now == Loaded) ? Now : Written;
}

} // namespace corvane
