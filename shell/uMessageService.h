#pragma once
// Message boxes of the windows go through here, so that tests can answer them.
#include <QString>

#include <functional>

class QWidget;

namespace corvane {

enum class TMsgKind { Information, Warning, Error, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo };
enum class TMsgAnswer { Ok, Cancel, Yes, No };

using TMessageResponder = std::function<TMsgAnswer(TMsgKind Kind, const QString& Text, TMsgButtons Buttons)>;

// Shows a modal box (texts may hold CR LF); a responder, when set, answers instead.
TMsgAnswer ShowMessageBox(QWidget* Parent, TMsgKind Kind, const QString& Text, TMsgButtons Buttons = TMsgButtons::Ok);

// Installs a responder (an empty one restores the real boxes); returns the previous one.
TMessageResponder SetMessageResponder(TMessageResponder Responder);

} // namespace corvane
