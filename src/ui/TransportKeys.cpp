/*
 * Turns key codes into transport or seek actions and runs them on the jukebox's commands. A caller
 * first asks TransportKeyFor or SeekSecondsFor about a key, where None or 0 means the key is not
 * theirs, then passes the answer to the matching Run function. KeyRepeats and WheelNotches carry
 * state from one event to the next, so releases must be fed to the one and each delta to the
 * other.
 */
#include "ui/TransportKeys.h"

#include <QKeyEvent>

#include <cstdint>

#include "core/Commands.h"

namespace ui {

bool KeyRepeats::IsRepeat(const QKeyEvent& press) const {
    if (press.isAutoRepeat())
        return true;
    // Zero stands for no release noted yet. After a release at 5000, a press of the same key at
    // 5000 is a repeat, at 5001 a new press.
    return releasedAt_ != 0 && press.key() == key_ && press.timestamp() == releasedAt_;
}

void KeyRepeats::Released(const QKeyEvent& release) {
    if (release.isAutoRepeat())
        return;
    key_ = release.key();
    releasedAt_ = release.timestamp();
}

TransportKey TransportKeyFor(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Space:
        case Qt::Key_MediaPlay:  // XF86AudioPlay: on most keyboards the one play/pause key
        case Qt::Key_MediaTogglePlayPause:
            return TransportKey::PlayPause;
        case Qt::Key_MediaPause:
            return TransportKey::Pause;
        case Qt::Key_MediaStop:
            return TransportKey::Stop;
        case Qt::Key_MediaNext:
            return TransportKey::Next;
        case Qt::Key_MediaPrevious:
            return TransportKey::Previous;
        default:
            return TransportKey::None;
    }
}

int SeekSecondsFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Qt sets KeypadModifier for the keypad's arrows, so it is masked out; Ctrl+Shift still
    // differs from Shift alone and gives 0.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        return 0;
    if (qtKey == Qt::Key_Left)
        return -kSeekStepSeconds;
    if (qtKey == Qt::Key_Right)
        return kSeekStepSeconds;
    return 0;
}

void RunSeekKey(core::Commands& jukebox, int seconds, bool withRecordChanger) {
    // Widened before the multiplication, as an int of microseconds would overflow past 2147
    // seconds.
    jukebox.SeekBy(std::int64_t{seconds} * 1000000, withRecordChanger);
}

void RunTransportKey(core::Commands& jukebox, TransportKey key, bool withRecordChanger) {
    switch (key) {
        case TransportKey::PlayPause:
            jukebox.PlayPause(withRecordChanger);
            break;
        case TransportKey::Pause:
            jukebox.Pause();
            break;
        case TransportKey::Stop:
            jukebox.Stop();
            break;
        case TransportKey::Next:
            jukebox.Next(withRecordChanger);
            break;
        case TransportKey::Previous:
            jukebox.Previous(withRecordChanger);
            break;
        case TransportKey::None:
            break;
    }
}

int WheelNotches::Add(int angleDelta) {
    constexpr int kNotch = 120;
    rest_ += angleDelta;
    // Deltas of 50 and 80 make 130: one notch, with 10 left over. From zero, -130 gives -1 and
    // leaves -10.
    const int notches = rest_ / kNotch;  // truncation keeps the sign's rest
    rest_ -= notches * kNotch;
    return notches;
}

}  // namespace ui
