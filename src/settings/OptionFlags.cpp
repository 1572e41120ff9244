#include "settings/OptionFlags.h"

namespace options {
namespace {
// Written by the user-interface thread, read by workers: plain atomics are enough.
std::atomic<bool> minibarOnTop{false};
std::atomic<bool> repeatPlay{false};
std::atomic<bool> pathInList{true};
std::atomic<bool> replaceUnderscores{true};
std::atomic<bool> autoplay{true};
std::atomic<bool> animations{true};
}  // namespace

bool MinibarOnTop() {
    return minibarOnTop;
}
bool RepeatPlay() {
    return repeatPlay;
}
bool PathInList() {
    return pathInList;
}
bool ReplaceUnderscores() {
    return replaceUnderscores;
}
bool Autoplay() {
    return autoplay;
}
bool Animations() {
    return animations;
}

void SetMinibarOnTop(int value) {
    minibarOnTop = value != 0;
}
void SetRepeatPlay(int value) {
    repeatPlay = value != 0;
}
void SetPathInList(int value) {
    pathInList = value != 0;
}
void SetReplaceUnderscores(int value) {
    replaceUnderscores = value != 0;
}
void SetAutoplay(int value) {
    autoplay = value != 0;
}
void SetAnimations(int value) {
    animations = value != 0;
}

}  // namespace options
