#pragma once
// File and colour choosers and the user's own programs (browser, mail, text
// editor, file manager) go through here, so that tests answer them instead of
// a user and nothing outside the program opens while they run.
#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace corvane {

class ShellServices {
public:
    // (caption, filter, default suffix) -> chosen path, empty when cancelled.
    using SaveFileChooser = std::function<QString(const QString& Caption, const QString& Filter, const QString& Suffix)>;
    // (current colour) -> chosen colour, invalid when cancelled.
    using ColourChooser = std::function<QColor(const QColor& Current)>;
    // Every URL handed to the user's programs (http, mailto, file).
    using UrlOpener = std::function<void(const QUrl& Url)>;

    static void SetSaveFileChooser(SaveFileChooser chooser);
    static void SetColourChooser(ColourChooser chooser);
    static void SetUrlOpener(UrlOpener opener);

    // A save dialog that asks before replacing a file.
    static QString ChooseSaveFile(QWidget* Parent, const QString& Caption, const QString& Filter, const QString& Suffix);
    static QColor ChooseColour(QWidget* Parent, const QColor& Current);
    static void OpenUrl(const QUrl& Url);
    static void OpenLocalFile(const QString& Path);
};

// The settings' colour number (0x00BBGGRR) and back.
QColor ColourFromInt(int Value);
int ColourToInt(const QColor& Colour);

} // namespace corvane
