/*
 * Holds one replaceable handler for choosing a colour and one for opening URLs; while a handler is
 * unset, the call goes to Qt's own dialog or desktop service.
 */
#include "shell/ui/uShellServices.h"

#include <QColorDialog>
#include <QDesktopServices>

namespace corvane {

namespace {
ShellServices::ColourChooser& colourChooser()
{
    // A function-local static is built at first use, so a handler can be set during static
    // initialisation too.
    static ShellServices::ColourChooser chooser;
    return chooser;
}
ShellServices::UrlOpener& urlOpener()
{
    static ShellServices::UrlOpener opener;
    return opener;
}
} // namespace

void ShellServices::SetColourChooser(ColourChooser chooser) { colourChooser() = std::move(chooser); }
void ShellServices::SetUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

QColor ShellServices::ChooseColour(QWidget* Parent, const QColor& Current)
{
    if (const auto& chooser = colourChooser())
        return chooser(Current);
    return QColorDialog::getColor(Current, Parent);
}

void ShellServices::OpenUrl(const QUrl& Url)
{
    if (const auto& opener = urlOpener()) {
        opener(Url);
        return;
    }
    QDesktopServices::openUrl(Url);
}

void ShellServices::OpenLocalFile(const QString& Path) { OpenUrl(QUrl::fromLocalFile(Path)); }

} // namespace corvane
