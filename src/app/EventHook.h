#pragma once
// An event filter given as a function, so that the jukebox window's own
// events can be watched from code kept apart from its handlers (the
// tooltips). The hook is a child of the window and goes with it.

#include <QObject>
#include <functional>
#include <utility>

class EventHook : public QObject {
public:
    using Fn = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* owner, Fn fn) : QObject(owner), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return fn_(watched, event); }

private:
    Fn fn_;
};
