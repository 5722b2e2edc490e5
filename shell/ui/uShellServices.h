#pragma once
// The colour chooser and the user's own programs (browser, mail, text editor,
// file manager) go through here, so that tests answer them instead of a user
// and nothing outside the program opens while they run. Files are chosen
// through FileDialogService.
#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace corvane {

class ShellServices {
public:
    // (current colour) -> chosen colour, invalid when cancelled.
    using ColourChooser = std::function<QColor(const QColor& Current)>;
    // Every URL handed to the user's programs (http, mailto, file).
    using UrlOpener = std::function<void(const QUrl& Url)>;

    static void SetColourChooser(ColourChooser chooser);
    static void SetUrlOpener(UrlOpener opener);

    static QColor ChooseColour(QWidget* Parent, const QColor& Current);
    static void OpenUrl(const QUrl& Url);
    static void OpenLocalFile(const QString& Path);
};

} // namespace corvane
