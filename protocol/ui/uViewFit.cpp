#include "protocol/ui/uViewFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace corvane {

void FitColumnsToTexts(QAbstractItemView* View)
{
    auto* table = qobject_cast<QTableView*>(View);
    auto* tree = qobject_cast<QTreeView*>(View);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!header || !View->model())
        return;
    for (int c = 0; c < header->count(); ++c) {
        // A hidden or zero-wide column stays so; a self-sizing one needs no help.
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0
            || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        const int wanted = std::max(header->isHidden() ? 0 : header->sectionSizeHint(c), View->sizeHintForColumn(c));
        if (wanted > header->sectionSize(c))
            header->resizeSection(c, wanted);
    }
}

void KeepColumnsFitted(QAbstractItemView* View)
{
    QAbstractItemModel* model = View->model();
    if (!model)
        return;
    const auto fit = [View] { FitColumnsToTexts(View); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, View, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, View, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, View, fit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, View, fit);
    fit();
}

namespace {

class TEscapeCloser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A key no child took comes to the window itself.
        if (Event->type() == QEvent::KeyPress && Watched == parent()) {
            const auto* key = static_cast<QKeyEvent*>(Event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                static_cast<QWidget*>(parent())->close();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void CloseOnEscape(QWidget* Window)
{
    Window->installEventFilter(new TEscapeCloser(Window));
}

} // namespace corvane
