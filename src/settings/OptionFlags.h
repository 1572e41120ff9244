#pragma once
// The six behaviour switches, mirrored from their settings at start-up and
// changed by the Options dialog. Read from any thread.

#include <atomic>

namespace options {

bool MinibarOnTop();        // "Minibar on top"
bool RepeatPlay();          // "Repeat Play"
bool PathInList();          // "Path in list"
bool ReplaceUnderscores();  // "UnderState"
bool Autoplay();            // "AutoplayState"
bool Animations();          // "AnimationState"

// Each setter stores whether the value given is non-zero.
void SetMinibarOnTop(int value);
void SetRepeatPlay(int value);
void SetPathInList(int value);
void SetReplaceUnderscores(int value);
void SetAutoplay(int value);
void SetAnimations(int value);

}  // namespace options
