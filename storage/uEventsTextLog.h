#pragma once
// The events text file of each day: lines it cannot take (a full disk) are
// kept, in order and at most MaxKept (the oldest dropped and counted), and
// written before the next line once the file takes lines again.
#include <QString>

#include <deque>

class TEventsTextLog {
public:
    static constexpr int kMaxKept = 50000;
    int MaxKept = kMaxKept;

    // Appends Line to BaseName + ".txt" after the lines kept before it; false
    // when not all could be written (Error tells why). Raises nothing.
    bool Append(const QString& BaseName, const QString& Line, QString* Error = nullptr);
    int Kept() const { return int(m_kept.size()); }

private:
    struct TLine {
        QString BaseName;
        QString Text;
    };
    std::deque<TLine> m_kept;
    int m_dropped = 0; // since every kept line was last written
};
