#pragma once
// File choosers of the shell's windows go through here, so that tests can
// answer them instead of a user.
#include <QString>

#include <functional>

class QWidget;

namespace corvane {

class FileDialogService {
public:
    // (asks a file to write, filter) -> chosen path, empty for cancel.
    using Responder = std::function<QString(bool Save, const QString& Filter)>;
    // Empty: the real dialogs.
    static void SetResponder(Responder responder);
    // Asks before replacing an existing file. The one save dialog of the windows.
    static QString SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix,
                            const QString& Caption = {});
    static QString OpenFile(QWidget* Parent, const QString& Filter);
};

} // namespace corvane
