// Loaded into the built program (LD_PRELOAD) by the end-to-end tests: it does
// what a user would, one step of CORVANE_PROBE after another (separated by
// ';'), and says on the error output when the box a test waits for is open:
// "probe: open <class>: <text>". A step that cannot be done within 60 s is
// told as "probe: stuck at <step>".
//
//   wait <class>          a shown, enabled window of that class becomes the one acted on
//   sleep <ms>            lets the program go on alone for a while
//   trigger <name|text>   an enabled action of any window
//   click <name|text>     an enabled button of the window acted on
//   select <view> <text>  the row of that view holding the text in a cell ("*": every row, "#n": row n)
//   file <path>           the open file dialog takes that file
//   close                 the window acted on is closed
//   open <class>          waits for a shown modal window of that class and tells it
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// A main window takes input once its inside is enabled (the program disables that while it loads).
bool TakesInput(QWidget* W)
{
    const auto* main = qobject_cast<QMainWindow*>(W);
    return W->isEnabled() && (!main || !main->centralWidget() || main->centralWidget()->isEnabled());
}

QWidget* ShownWindow(const QByteArray& Class, bool Modal)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(Class.constData()) && (Modal ? w->isModal() : TakesInput(w)))
            return w;
    return nullptr;
}

class TProbe : public QObject {
public:
    explicit TProbe(const QString& Script)
        : QObject(qApp)
    {
        for (const QString& step : Script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            FSteps << step.trimmed();
        FClock.start();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (FNext >= FSteps.size() || FStuck) {
                timer->stop();
                return;
            }
            if (Do(FSteps.at(FNext))) {
                ++FNext;
                FClock.restart();
            } else if (FClock.elapsed() > 60000) {
                FStuck = true;
                Say(QStringLiteral("stuck at ") + FSteps.at(FNext));
            }
        });
        timer->start(50);
    }

private:
    static void Say(const QString& Text)
    {
        std::fprintf(stderr, "probe: %s\n", qUtf8Printable(Text));
        std::fflush(stderr);
    }

    // True once the step is done; false to try again at the next tick.
    bool Do(const QString& Step)
    {
        const QString verb = Step.section(QLatin1Char(' '), 0, 0);
        const QString arg = Step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("wait")) {
            FWindow = ShownWindow(arg.toLatin1(), false);
            return FWindow != nullptr;
        }
        if (verb == QLatin1String("sleep")) { // a step's worth of time for what the program does by itself
            if (!FSleep.isValid())
                FSleep.start();
            if (FSleep.elapsed() < arg.toInt())
                return false;
            FSleep.invalidate();
            return true;
        }
        if (verb == QLatin1String("trigger")) {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QAction* a : top->findChildren<QAction*>())
                    if (a->isEnabled() && (a->objectName() == arg || Plain(a->text()) == arg)) {
                        QTimer::singleShot(0, a, &QAction::trigger);
                        return true;
                    }
            return false;
        }
        if (verb == QLatin1String("click")) {
            if (!FWindow)
                return false;
            for (QAbstractButton* b : FWindow->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && (b->objectName() == arg || Plain(b->text()) == arg)) {
                    QTimer::singleShot(0, b, &QAbstractButton::click);
                    return true;
                }
            return false;
        }
        if (verb == QLatin1String("select"))
            return Select(arg.section(QLatin1Char(' '), 0, 0), arg.section(QLatin1Char(' '), 1));
        if (verb == QLatin1String("file")) {
            auto* dialog = qobject_cast<QFileDialog*>(ShownWindow("QFileDialog", true));
            if (!dialog)
                return false;
            dialog->selectFile(arg);
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        }
        if (verb == QLatin1String("close")) {
            if (FWindow)
                QTimer::singleShot(0, FWindow.data(), &QWidget::close);
            return true;
        }
        if (verb == QLatin1String("open")) {
            QWidget* box = ShownWindow(arg.toLatin1(), true);
            if (!box)
                return false;
            const auto* message = qobject_cast<QMessageBox*>(box);
            Say(QStringLiteral("open %1: %2").arg(arg, message ? message->text() : box->windowTitle()));
            return true;
        }
        Say(QStringLiteral("unknown step ") + Step);
        FStuck = true;
        return false;
    }

    bool Select(const QString& View, const QString& Text)
    {
        if (!FWindow)
            return false;
        auto* view = FWindow->findChild<QAbstractItemView*>(View);
        if (!view || !view->model() || !view->selectionModel())
            return false;
        QAbstractItemModel* model = view->model();
        if (Text == QLatin1String("*")) {
            if (model->rowCount() == 0)
                return false;
            view->selectAll();
            view->setCurrentIndex(model->index(0, 0));
            return true;
        }
        if (Text.startsWith(QLatin1Char('#'))) {
            const int row = Text.mid(1).toInt();
            if (row >= model->rowCount())
                return false;
            view->setCurrentIndex(model->index(row, 0));
            view->selectionModel()->select(model->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->index(r, c).data().toString() == Text) {
                    view->setCurrentIndex(model->index(r, c));
                    view->selectionModel()->select(model->index(r, c),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    return true;
                }
        return false;
    }

    QStringList FSteps;
    int FNext = 0;
    bool FStuck = false;
    QElapsedTimer FClock;
    QElapsedTimer FSleep;
    QPointer<QWidget> FWindow;
};

void StartProbe()
{
    const QString script = qEnvironmentVariable("CORVANE_PROBE");
    if (script.isEmpty())
        return;
    // Started from the application's constructor: the first step waits for its loop.
    QMetaObject::invokeMethod(qApp, [script] { new TProbe(script); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
