#include "shell/ui/uShellServices.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>

namespace corvane {

namespace {
ShellServices::SaveFileChooser& saveChooser()
{
    static ShellServices::SaveFileChooser chooser;
    return chooser;
}
ShellServices::ColourChooser& colourChooser()
{
    static ShellServices::ColourChooser chooser;
    return chooser;
}
ShellServices::UrlOpener& urlOpener()
{
    static ShellServices::UrlOpener opener;
    return opener;
}
} // namespace

void ShellServices::SetSaveFileChooser(SaveFileChooser chooser) { saveChooser() = std::move(chooser); }
void ShellServices::SetColourChooser(ColourChooser chooser) { colourChooser() = std::move(chooser); }
void ShellServices::SetUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

QString ShellServices::ChooseSaveFile(QWidget* Parent, const QString& Caption, const QString& Filter,
                                      const QString& Suffix)
{
    if (const auto& chooser = saveChooser())
        return chooser(Caption, Filter, Suffix);
    QFileDialog dialog(Parent, Caption, QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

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

QColor ColourFromInt(int Value)
{
    return QColor(Value & 0xff, (Value >> 8) & 0xff, (Value >> 16) & 0xff);
}

int ColourToInt(const QColor& Colour)
{
    return Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16);
}

} // namespace corvane
