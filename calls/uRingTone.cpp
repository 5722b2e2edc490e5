/*
 * Plays one sound at a time through a replaceable player and reduces the left and right volume to
 * a single level. The functions at the end of the file go through SoundPlayer(), so a player put
 * in with SetSoundPlayer receives play, volume and stop alike. The built-in player makes its sound
 * effect on the first play that finds both a file and an audio output, and keeps the volume apart
 * from it until then.
 */
#include "calls/uRingTone.h"

#include "protocol/uProgramPaths.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSound, "corvane.sound")

namespace corvane {

namespace {

class TQtSoundPlayer : public TSoundPlayer {
public:
    bool Play(const QString& FileName, bool Loop) override
    {
        // A sound that is still loading counts as playing, so a second call during the load does
        // not start it again.
        if (m_effect && m_started
            && (m_effect->isPlaying() || m_effect->status() == QSoundEffect::Loading))
            return false;
        if (!QFileInfo(FileName).isFile()) {
            if (!m_missingLogged)
                qCWarning(lcSound) << "no sound file:" << FileName;
            m_missingLogged = true;
            return false;
        }
        if (QMediaDevices::audioOutputs().isEmpty()) {
            if (!m_noOutputLogged)
                qCWarning(lcSound) << "no audio output; the ring tone stays silent";
            m_noOutputLogged = true;
            return false;
        }
        if (!m_effect) {
            // Freed with the application, never after it.
            m_effect = new QSoundEffect(QCoreApplication::instance());
            // Applies a level that SetVolume stored before the effect existed.
            m_effect->setVolume(m_volume);
        }
        const QUrl source = QUrl::fromLocalFile(FileName);
        if (m_effect->source() != source)
            m_effect->setSource(source);
        m_effect->setLoopCount(Loop ? QSoundEffect::Infinite : 1);
        m_effect->play();
        m_started = true;
        return true;
    }

    void SetVolume(int Left, int Right) override
    {
        // Left 65535 and Right 0 give a mean of 32767.5 and so a volume of 0.5.
        const double mean = (std::clamp(Left, 0, 65535) + std::clamp(Right, 0, 65535)) / 2.0;
        m_volume = float(mean / 65535.0);
        if (m_effect)
            m_effect->setVolume(m_volume);
    }

    void Stop() override
    {
        m_started = false;
        if (m_effect)
            m_effect->stop();
    }

private:
    // The application object owns the effect. The pointer turns null when it goes, so the static
    // player never touches a freed effect.
    QPointer<QSoundEffect> m_effect;
    float m_volume = 1.0f;
    bool m_started = false;
    bool m_missingLogged = false;
    bool m_noOutputLogged = false;
};

// Not owned: reset it before the player it points to is freed.
TSoundPlayer* g_player = nullptr;

} // namespace

TSoundPlayer& SoundPlayer()
{
    static TQtSoundPlayer own;
    return g_player ? *g_player : own;
}

void SetSoundPlayer(TSoundPlayer* Player)
{
    g_player = Player;
}

QString RingToneFileName()
{
    return ProgramSubPath(QStringLiteral("data/wav/Ring.Wav"));
}

} // namespace corvane

bool PlaySoundFile(const QString& FileName, int Volume, bool Loop)
{
    const bool started = corvane::SoundPlayer().Play(FileName, Loop);
    // The ring tone's 65 becomes 65000, just below full scale; 66 would give 66000 and is cut to
    // 65535.
    const int level = std::clamp(Volume * 1000, 0, 65535);
    SetWaveOutVolume(level, level);
    return started;
}

void SetWaveOutVolume(int Left, int Right)
{
    corvane::SoundPlayer().SetVolume(Left, Right);
}

void StopSound()
{
    corvane::SoundPlayer().Stop();
}
