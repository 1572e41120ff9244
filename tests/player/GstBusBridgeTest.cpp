// The bridge hands bus messages posted on GStreamer's threads to the
// user-interface thread: through a real GstBus whose messages are posted
// from a thread of their own, in the order they were posted, only those of
// the generation the receiver waits for, and none once the bridge is gone.

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/GstBusBridge.h"
#include "player/PluginRegistry.h"

namespace {

using player::BusNote;
using Kind = BusNote::Kind;

// What reached the handlers, in order, as text: "eos 3" is an end of stream
// of generation 3, "tags T" the tags titled T.
struct Received {
    std::vector<std::string> seen;
    bool allOnMainThread = true;

    void Note(const BusNote& note) {
        static const char* const kNames[] = {"eos",        "error",  "duration",
                                             "async-done", "probed", "start"};
        std::string text = kNames[static_cast<int>(note.kind)];
        text += " " + std::to_string(note.generation);
        if (note.kind == Kind::StreamStarted || note.kind == Kind::DurationProbed)
            text += " " + std::to_string(static_cast<int>(note.value));
        seen.push_back(text);
        allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
    }
    void Tags(const player::SongTags& tags) {
        seen.push_back("tags " + tags.title);
        allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
    }
};

GstMessage* TitleMessage(const char* title) {
    GstTagList* list = gst_tag_list_new(GST_TAG_TITLE, title, nullptr);
    return gst_message_new_tag(nullptr, list);
}

GstMessage* StreamStart(guint group) {
    GstMessage* message = gst_message_new_stream_start(nullptr);
    gst_message_set_group_id(message, group);
    return message;
}

class GstBusBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(player::InitGStreamer());
        bus_ = gst_bus_new();
        bridge_ = std::make_unique<player::GstBusBridge>(
            &receiver_, [this](const BusNote& note) { received_.Note(note); });
        bridge_->SetTagHandler([this](const player::SongTags& tags) { received_.Tags(tags); });
        bridge_->Attach(bus_);
    }
    void TearDown() override {
        if (bridge_)
            bridge_->Detach(bus_);
        gst_object_unref(bus_);
    }
    // Posts the messages on a thread of its own, as a streaming thread does.
    void PostFromAThread(std::vector<GstMessage*> messages) {
        std::thread poster([this, messages] {
            for (GstMessage* m : messages) gst_bus_post(bus_, m);
        });
        poster.join();
    }

    QObject receiver_;
    GstBus* bus_ = nullptr;
    std::unique_ptr<player::GstBusBridge> bridge_;
    Received received_;
};

TEST_F(GstBusBridgeTest, MessagesOfAnotherThreadArriveInOrderOnTheReceiversThread) {
    const uint64_t generation = bridge_->Advance();
    bridge_->StampFrom(generation);
    std::vector<GstMessage*> messages;
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        const std::string title = "song " + std::to_string(i);
        messages.push_back(TitleMessage(title.c_str()));
        expected.push_back("tags " + title);
        messages.push_back(StreamStart(i + 1));  // 0 is no group
        expected.push_back("start 1 " + std::to_string(i + 1));
        // A message the player does not take reaches no handler.
        messages.push_back(gst_message_new_latency(nullptr));
    }
    messages.push_back(gst_message_new_duration_changed(nullptr));
    expected.push_back("duration 1");
    messages.push_back(gst_message_new_eos(nullptr));
    expected.push_back("eos 1");
    PostFromAThread(messages);
    // Nothing is delivered on the posting thread or before the event loop runs.
    EXPECT_TRUE(received_.seen.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(received_.seen, expected);
    EXPECT_TRUE(received_.allOnMainThread);
}

TEST_F(GstBusBridgeTest, OnlyTheGenerationTheReceiverWaitsForIsDelivered) {
    const uint64_t first = bridge_->Advance();
    bridge_->StampFrom(first);
    PostFromAThread({gst_message_new_eos(nullptr), TitleMessage("old")});
    // The next song is handed over before the old song's messages arrive:
    // they are dropped, and so are those still stamped with the old
    // generation until the pipeline is moved on.
    const uint64_t second = bridge_->Advance();
    PostFromAThread({TitleMessage("still old"), gst_message_new_eos(nullptr)});
    bridge_->PostFor(Kind::DurationProbed, first, 12.0);
    bridge_->PostFor(Kind::DurationProbed, second, 34.0);
    bridge_->StampFrom(second);
    PostFromAThread({TitleMessage("new"), gst_message_new_eos(nullptr)});
    QCoreApplication::processEvents();
    EXPECT_EQ(received_.seen, (std::vector<std::string>{"probed 2 34", "tags new", "eos 2"}));
}

TEST_F(GstBusBridgeTest, NothingArrivesOnceTheBridgeIsGone) {
    bridge_->StampFrom(bridge_->Advance());
    PostFromAThread({TitleMessage("late"), gst_message_new_eos(nullptr)});
    bridge_->Detach(bus_);
    bridge_.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(received_.seen.empty());
}

}  // namespace
