#pragma once
// The call-error pop-ups: one small window per device, the newest error at the
// top of its list. The list creates the pop-ups, opens the first over its
// opener and each further one 50 pixels right of and below the one before,
// frees a pop-up when the user closes it and tells its owner when pop-ups went
// away.
#include <QAbstractTableModel>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TCorvane;

// The rows of one pop-up: picture, "On channel", "Error"; the newest first.
class TCallErrorRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colPicture, colChannel, colError, colCount };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void InsertTop(const QString& Channel, const QString& Error);

private:
    struct Row {
        QString Channel, Error;
    };
    std::vector<Row> m_rows;
};

// What the list needs of a pop-up window.
class TCallErrorView {
public:
    virtual ~TCallErrorView() = default;
    virtual void InsertRow(const QString& Channel, const QString& Error) = 0;
    virtual void MoveTo(const QPoint& Position) = 0;
    // Centred over the window of its owner (the opener), as the program's windows open.
    virtual void MoveOverOwner() = 0;
    virtual QPoint Position() const = 0;
    virtual void ShowView() = 0;
    // Deferred: freed once the running handler has returned.
    virtual void FreeView(bool Deferred) = 0;
    // The pop-up's window: the list hears its closing (corvane::WhenClosed).
    virtual QWidget* Window() = 0;

    // "Close all" on the pop-up.
    std::function<void()> OnCloseAll;
};

struct TCallErrorViewArgs {
    QWidget* Owner = nullptr;
    int Number = 0;
    TCorvane* Device = nullptr;
    QString Description;
};
using TCallErrorViewFactory = std::function<TCallErrorView*(const TCallErrorViewArgs& Args)>;

class TfmCallErrorInfoList : public QObject {
    Q_OBJECT
public:
    static constexpr int Step = 50;

    explicit TfmCallErrorInfoList(QObject* Parent = nullptr);
    // Frees every pop-up.
    ~TfmCallErrorInfoList() override;

    // Adds the error at the top of the device's pop-up, creating and placing the
    // pop-up first when the device has none, and shows it.
    void ShowError(QWidget* Owner, TCorvane* Device, const QString& ErrorText, int Channel);
    // Frees every pop-up (once the running handler returned) and raises OnChange.
    void CloseAll();
    // Frees every pop-up now, without an event.
    void Clear();

    struct TPopup {
        int Number = 0;
        int DeviceId = -1;
        QPointer<TCorvane> Device;
        TCallErrorView* View = nullptr;
    };
    int Count() const { return int(m_popups.size()); }
    const TPopup& Popup(int index) const { return m_popups[size_t(index)]; }

    // Makes the pop-up windows; TfmCallErrorInfo unless replaced.
    TCallErrorViewFactory ViewFactory;
    std::function<void(TfmCallErrorInfoList* List)> OnChange;

private:
    void DoPopupClosed(int Number);
    void FreeAll(bool Deferred);
    int FreeNumber() const;

    std::vector<TPopup> m_popups;
};
