#pragma once
// Carries the extraction pool's notifications from its threads to the receiver (the main window).
//
// Direct: the pool's threads call the receiver themselves, one call at a time (tests, with a
// recording receiver). Queued: the thread that opens the channel (the user-interface thread) is
// the receiver's thread; a sender queues its call, asks that thread to run Deliver through the
// given wake-up function and waits until the call has been made there. The receiver's thread also
// delivers while it waits for the pool itself (CDelvanThreadPool::Kick), so the two never wait
// for each other.
//
// Close stops the receiving: a waiting sender returns at once, its call not made, and the pool
// then cleans up as if there were no main window. The main window closes the channel before the
// pool's threads are joined.
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TaskNotifications;

class NotificationChannel {
public:
    using Call = std::function<void(TaskNotifications&)>;

    NotificationChannel();
    ~NotificationChannel();
    NotificationChannel(const NotificationChannel&) = delete;
    NotificationChannel& operator=(const NotificationChannel&) = delete;

    // Null receivers close the channel.
    void OpenDirect(TaskNotifications* receiver);
    // wakeUp is called on a sending thread, with the channel open, to ask the receiver's thread
    // (the calling thread) to run Deliver soon.
    void OpenQueued(TaskNotifications* receiver, std::function<void()> wakeUp);
    // Queued, Deliver run by queued invocations on uiObject, whose thread is the calling thread.
    // The object must live until the channel is closed.
    void OpenQueued(TaskNotifications* receiver, QObject* uiObject);
    // Waits for a direct call that is being made.
    void Close();
    bool IsOpen() const;

    // Makes the call; true when the receiver ran it, false when the channel is (or becomes)
    // closed before that.
    bool Send(const Call& call);
    // Makes the calls waiting when it is called, in the order they were sent; calls sent while it
    // runs wait for the next Deliver (their wake-up). Does nothing on any thread but the
    // receiver's.
    void Deliver();

private:
    struct Item;
    struct State;
    static void Deliver(State& state);

    std::shared_ptr<State> m_pState;
};
