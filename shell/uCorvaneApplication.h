#pragma once
// The program's application object: the last stop of an error that a
// handler let escape. It is logged and reported, and the program goes on
// instead of ending with the event in its hands.
#include <QApplication>

#include <functional>

class TCorvaneApplication : public QApplication {
    Q_OBJECT
public:
    TCorvaneApplication(int& argc, char** argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // Where an escaped error goes once logged; by default a warning box shown
    // from the event loop. Tests listen here.
    using TEscapedErrorHandler = std::function<void(const QString& Error)>;
    static void SetEscapedErrorHandler(TEscapedErrorHandler Handler);
};
