#pragma once
// The ring tone of incoming calls: a wave file played, looped, through the
// program's sound player. A missing file or a computer without an audio output
// plays nothing and is logged once; it never raises a message.
#include <QString>

namespace corvane {

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Starts the file; false when a sound is already playing (it goes on) or
    // when nothing can be played.
    virtual bool Play(const QString& FileName, bool Loop) = 0;
    // Levels of the full scale 65535.
    virtual void SetVolume(int Left, int Right) = 0;
    virtual void Stop() = 0;
};

// The player in use: the program's own unless a test put another in its place.
TSoundPlayer& SoundPlayer();
// nullptr returns to the program's own player.
void SetSoundPlayer(TSoundPlayer* Player);

// "data/wav/Ring.Wav" beside the program.
QString RingToneFileName();
// The volume of the ring tone, in thousandths of the full scale.
constexpr int RingToneVolume = 65;

} // namespace corvane

// Plays the wave file without interrupting a sound already playing; with Loop
// it repeats until stopped. Then sets both channels' volume to Volume x 1000.
// True when the sound started.
bool PlaySoundFile(const QString& FileName, int Volume, bool Loop);
// Left and right level of the full scale 65535. The player has one level for
// both channels: their mean.
void SetWaveOutVolume(int Left, int Right);
// Stops any sound that this program plays.
void StopSound();
