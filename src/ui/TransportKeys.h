#pragma once
// The keys that run the transport in the jukebox and in the MiniBar: Space
// and the play/pause media key (XF86AudioPlay) play or pause, the pause,
// stop, next and previous media keys act as the buttons of the same names,
// and Shift with Left or Right seeks back or forward in the song. The letter
// jump, Enter and Escape are not among them and keep their own handling.

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace core {
class Commands;
}

namespace ui {

enum class TransportKey { None, PlayPause, Pause, Stop, Next, Previous };

TransportKey TransportKeyFor(int qtKey);

// How far Shift with an arrow seeks.
inline constexpr int kSeekStepSeconds = 10;
// Seconds to seek by for a key: -kSeekStepSeconds for Shift+Left,
// kSeekStepSeconds for Shift+Right (the keypad's arrows too), 0 for any
// other key or with another modifier held as well.
int SeekSecondsFor(int qtKey, Qt::KeyboardModifiers modifiers);
// Seeks by that many seconds, as Now().canSeek allows; past the end of the
// song it is the next button (withRecordChanger as for RunTransportKey).
void RunSeekKey(core::Commands& jukebox, int seconds, bool withRecordChanger);

// Runs the button's action. withRecordChanger as for the window's buttons:
// true in the jukebox, false in the MiniBar.
void RunTransportKey(core::Commands& jukebox, TransportKey key, bool withRecordChanger);

// Tells a held key's repeats from new presses. The toolkit marks most
// repeats, but may miss one when the server's release of the repeat pair
// arrives before its press; the pair still shares one server time, which a
// new press by a finger never does.
class KeyRepeats {
public:
    bool IsRepeat(const QKeyEvent& press) const;
    void Released(const QKeyEvent& release);

private:
    int key_ = 0;
    quint64 releasedAt_ = 0;
};

// Sums a wheel's angle deltas into whole notches of 120 (one click of an
// ordinary wheel). A touchpad sends many small deltas; they add up to a
// notch and the rest waits for the next delta.
class WheelNotches {
public:
    // Returns the notches completed by this delta: positive away from the
    // user (up), negative towards.
    int Add(int angleDelta);
    // Forgets a partial notch, for a wheel turned over another place.
    void Reset() { rest_ = 0; }

private:
    int rest_ = 0;
};

}  // namespace ui
