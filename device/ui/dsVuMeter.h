#pragma once
// LED bar meter: draws the level by darkening the unlit part of a picture of
// the fully lit meter.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QTimer;

enum TVuKind { vuVertical, vuHorizontal };

class TdsVuMeter : public QWidget {
    Q_OBJECT
public:
    explicit TdsVuMeter(QWidget* Owner = nullptr);
    ~TdsVuMeter() override;

    // The only operation the level controllers call; Peak -1 makes the peak follow the value.
    void SetValues(int Value, int Peak);

    int Value() const { return FValue; }
    void SetValue(int V);
    int Peak() const { return FPeak; }
    void SetPeak(int P);
    void SetValueNO(int V) { FValue = V; }
    void SetPeakNO(int P) { FPeak = P; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int V);
    int Gain() const { return FGain; }
    void SetGain(int V);
    const QImage& BaseBitmap() const { return FBaseBitmap; }
    // A null image forgets the picture.
    void SetBaseBitmap(const QImage& Image);
    TVuKind Kind() const { return FKind; }
    void SetKind(TVuKind K);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool V) { FInverted = V; }
    bool Locked() const { return FLocked; }
    int TimeDelay() const { return FTimeDelay; }
    void SetTimeDelay(int Ms) { FTimeDelay = Ms; }
    bool ActivePaintZero() const { return FActivePaintZero; }
    void SetActivePaintZero(bool V) { FActivePaintZero = V; }
    QLabel* PeakCaption() const { return FPeakCaption; }
    void SetPeakCaption(QLabel* L) { FPeakCaption = L; }
    QLabel* GainCaption() const { return FGainCaption; }
    void SetGainCaption(QLabel* L) { FGainCaption = L; }
    bool Precission() const { return FPrecission; }
    void SetPrecission(bool V) { FPrecission = V; }

    // What the meter shows now.
    const QImage& Picture() const { return FBitmap; }
    // Caption text of a step in dB.
    QString DbText(int Step) const;
    // Row at which step s begins (vertical meters).
    int StepPosition(int Step, int Extent) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBar();
    void DrawBarInverted();
    void drawWith(bool inverted);
    void restartZeroing();

    int FValue = 0;
    int FPeak = 0;
    int FMaxValue = 36;
    int FGain = 0;
    QImage FBaseBitmap;
    QImage FBitmap;
    TVuKind FKind = vuVertical;
    bool FInverted = false;
    bool FLocked = false;
    int FTimeDelay = 3000;
    bool FActivePaintZero = false;
    QPointer<QLabel> FPeakCaption;
    QPointer<QLabel> FGainCaption;
    bool FPrecission = false;
    bool FPeakShown = false;
    int FShownPeak = 0;
    bool FDestroying = false;
    QTimer* FZeroTimer = nullptr;
};
