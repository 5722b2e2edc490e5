/*
 * Asks for a file to save or open and returns the chosen path, or an empty string on cancel. Both
 * calls first look for a registered responder, whose answer is returned as it is with no dialog
 * created; otherwise a modal dialog runs until the user closes it.
 */
#include "device/ui/uFileDialogService.h"

#include "device/ui/uOpenOnce.h"

#include <QFileDialog>

namespace corvane {

namespace {
FileDialogService::Responder& current()
{
    // Created at first use, so it exists whenever SetResponder or a chooser is first called.
    static FileDialogService::Responder responder;
    return responder;
}

// "Text|*.ext|Other|*.oth" as the dialog's own filter list.
QString dialogFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs: the example becomes "Text (*.ext);;Other (*.oth)". A last part
    // without a partner is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), parts.at(i + 1));
    return filters.join(QStringLiteral(";;"));
}
} // namespace

void FileDialogService::SetResponder(Responder responder) { current() = std::move(responder); }

QString FileDialogService::SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix,
                                    const QString& Caption)
{
    if (const auto& responder = current())
        return responder(true, Filter);
    QFileDialog dialog(Parent, Caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(dialogFilter(Filter));
    dialog.setDefaultSuffix(DefaultSuffix);
    GiveFocusBackOnClose(&dialog, Parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString FileDialogService::OpenFile(QWidget* Parent, const QString& Filter)
{
    if (const auto& responder = current())
        return responder(false, Filter);
    QFileDialog dialog(Parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(dialogFilter(Filter));
    GiveFocusBackOnClose(&dialog, Parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace corvane
