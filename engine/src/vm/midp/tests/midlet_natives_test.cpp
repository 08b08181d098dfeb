// midp: the host event queue, the small natives of zrv/vm/Midp and the
// host-screen natives over a real machine, called as the interpreter calls
// them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/class_builder.h"
#include "vm/mod.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using test::ClassBuilder;

// Natives are called here by full name and signature, with no Java program behind them, and each
// case builds a machine of its own and checks both the answer and the state left in vm.midp. The
// host side fills the event queue through post_event, post_key, resize_screen and ui_action, and
// Events.next takes one event off at a time. Screen texts and images gather in the same way until
// take_ui hands them over. The order of calls within a case matters, because the queue, the
// current screen and the pending change carry over from one call to the next.
Value i(std::int32_t v) { return Value::of_int(v); }
Value r(ObjId v) { return Value::of_ref(v); }

// The frames are passed to every native through Ctx, and nothing in this struct pushes one, so a
// native is called without a Java caller beneath it.
struct Machine {
    std::unique_ptr<Vm> vm;
    std::vector<Frame> frames;

    explicit Machine(test::Entries game = {}) : vm(test::make_vm(std::move(game))) {}

    // The key must match the bound name and descriptor exactly, since at() throws on an unknown
    // one. The arguments follow the order of the descriptor. The raw result goes back to the case,
    // which has to check the kind before it trusts the value.
    NResult call(const std::string& key, std::vector<Value> args, ThreadIndex thread = 0)
    {
        Ctx ctx { frames, thread };
        return vm->natives.at(key)(*vm, ctx, args);
    }
    // The string a native answered, or "null".
    std::string text_of(const NResult& res)
    {
        // A null reference and a Java string spelling null come out alike here, so a case that
        // expects "null" must not have that text as a possible real answer.
        EXPECT_EQ(res.kind, NResult::Kind::Return);
        ObjId s = res.value.reference();
        return is_null(s) ? "null" : vm->string_value(s);
    }
    std::int32_t int_of(const NResult& res)
    {
        EXPECT_EQ(res.kind, NResult::Kind::Return);
        return res.value.as_int();
    }
    Value str(const std::string& s) { return r(vm->new_string(s)); }
    ObjId int_array(std::uint32_t length) { return vm->new_array(test::must_load(*vm, "[I"), length); }
    // Takes one event through Events.next, as the display loop does.
    HostEvent next()
    {
        // One event is a kind and three numbers, hence four ints.
        ObjId out = int_array(4);
        NResult res = call("zrv/vm/Events.next([I)V", { r(out) });
        // An empty queue answers WaitHost and leaves the array unfilled. The kind -1 then makes
        // the caller's comparison fail visibly, where a zeroed array could be mistaken for an
        // event.
        if (res.kind != NResult::Kind::Return)
            return { -1, 0, 0, 0 };
        const std::int32_t* e = vm->heap.array(out)->ints();
        return { e[0], e[1], e[2], e[3] };
    }
};

TEST(MidpEvents, RepaintsCoalesceUntilTakenAndResizesKeepTheNewestSize)
{
    Machine m;
    // Setting the fields directly queues no event, so the queue holds nothing but what the case
    // posts below.
    m.vm->midp.screen_width = 240;
    m.vm->midp.screen_height = 320;
    for (int k = 0; k < 3; ++k)
        m.vm->post_event({ HostEvent::REPAINT, 0, 0, 0 });
    m.vm->resize_screen(300, 200);
    // The waiting size event is updated in place: 300 by 200 becomes 120 by 130, and the program
    // never sees the size in between.
    m.vm->resize_screen(120, 130);
    m.vm->resize_screen(120, 130); // the current size: nothing
    // The repaint comes out first because it was posted before the first resize. Three repaints
    // and three resizes leave two events in all.
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::REPAINT, 0, 0, 0 }));
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::SIZE_CHANGED, 120, 130, 0 }));
    EXPECT_TRUE(m.vm->midp.events.empty());
    // Once taken, the next repaint is queued again.
    (void)m.call("zrv/vm/Events.post(III)V", { i(9), i(0), i(0) });
    EXPECT_EQ(m.vm->midp.events.size(), 1u);

    // Sides are clamped to 16..8192 before they are compared and stored.
    m.vm->resize_screen(10, 9000);
    // The new event is at the back, as the repaint posted above has not been taken. A width of 10
    // is raised to 16 and a height of 9000 is lowered to 8192.
    EXPECT_EQ(m.vm->midp.events.back(), (HostEvent { HostEvent::SIZE_CHANGED, 16, 8192, 0 }));
    // The size natives already report the new size although its event is still waiting in the
    // queue.
    EXPECT_EQ(m.int_of(m.call("zrv/vm/Midp.screenWidth()I", {})), 16);
    EXPECT_EQ(m.int_of(m.call("zrv/vm/Midp.screenHeight()I", {})), 8192);
}

TEST(MidpEvents, AnEmptyQueueParksTheCallerUntilThePostThatWakesIt)
{
    Machine m;
    ThreadIndex t = m.vm->spawn_thread(NULL_OBJ, "main");
    ObjId out = m.int_array(2); // shorter than an event: only kind and a
    // The native does the parking itself: it marks the thread as waiting and records it as the
    // event waiter, so that a later post knows whom to wake.
    EXPECT_EQ(m.call("zrv/vm/Events.next([I)V", { r(out) }, t).kind, NResult::Kind::WaitHost);
    EXPECT_EQ(m.vm->threads[t].state.kind, ThreadState::WaitingHost);
    EXPECT_EQ(m.vm->midp.event_waiter, t);

    m.vm->post_key(HostEvent::KEY_PRESSED, 53);
    // Posting makes the thread runnable and clears the waiter, but does not write into the array.
    // The event stays queued until the woken thread calls next again, which is the second call
    // below.
    EXPECT_EQ(m.vm->threads[t].state.kind, ThreadState::Runnable);
    EXPECT_EQ(m.vm->midp.event_waiter, std::nullopt);
    EXPECT_EQ(m.call("zrv/vm/Events.next([I)V", { r(out) }, t).kind, NResult::Kind::Return);
    // With room for two ints, the kind and the first number are stored and the rest of the event
    // is dropped without an exception.
    EXPECT_EQ(m.vm->heap.array(out)->ints()[0], 1);
    EXPECT_EQ(m.vm->heap.array(out)->ints()[1], 53);

    // The queue is empty again at this point, so a Throw rather than a WaitHost shows that the
    // null array is noticed before the caller would be parked.
    NResult null_array = m.call("zrv/vm/Events.next([I)V", { Value::null_ref() }, t);
    ASSERT_EQ(null_array.kind, NResult::Kind::Throw);
    EXPECT_EQ(test::class_of(*m.vm, null_array.exception), "java/lang/NullPointerException");
}

TEST(MidpNatives, TheLaunchersAndEventsNativesAreAllBound)
{
    Machine m;
    // What is left unbound belongs to services that come later (sound,
    // sockets, image decoding), never to the MIDlet's own natives.
    for (const std::string& key : m.vm->missing_natives()) {
        EXPECT_FALSE(key.starts_with("zrv/vm/Events.")) << key;
        EXPECT_FALSE(key.starts_with("javax/microedition/midlet/")) << key;
        // Within Midp, names that begin with audio are the one group allowed to be missing; a new
        // native there without a binding fails this case.
        if (key.starts_with("zrv/vm/Midp.")) {
            EXPECT_TRUE(key.starts_with("zrv/vm/Midp.audio")) << key;
        }
    }
}

TEST(MidpNatives, AppPropertiesFoldAsciiCaseOnly)
{
    Machine m;
    m.vm->midp.app_properties = { { "MIDlet-Name", "Rồng Lửa" }, { "Info", "x" } };
    struct Case {
        const char* name;
        const char* value;
    };
    // Names are compared whole and without trimming, so a trailing space makes a different name.
    // The value comes back as it was stored, accents included.
    const Case cases[] = {
        { "midlet-name", "Rồng Lửa" },
        { "MIDLET-NAME", "Rồng Lửa" },
        { "M\u0130Dlet-Name", "null" }, // a dotted capital I is not an ASCII i
        { "MIDlet-Name ", "null" },
        { "info", "x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.text_of(m.call("zrv/vm/Midp.getAppProperty(Ljava/lang/String;)Ljava/lang/String;",
                      { m.str(c.name) })),
            c.value)
            << c.name;
    // A null name is answered with null, not with a NullPointerException.
    EXPECT_EQ(m.text_of(m.call("zrv/vm/Midp.getAppProperty(Ljava/lang/String;)Ljava/lang/String;",
                  { Value::null_ref() })),
        "null");
}

TEST(MidpNatives, StartFailedKeepsTheFirstTextAndNullCountsAsEmpty)
{
    Machine m;
    EXPECT_EQ(m.vm->start_failure(), std::nullopt);
    // With no report from the library, the failure of the main thread is what start_failure gives.
    m.vm->main_failure = "java.lang.Error: later";
    EXPECT_EQ(m.vm->start_failure(), "java.lang.Error: later");
    (void)m.call("zrv/vm/Midp.startFailed(Ljava/lang/String;)V", { Value::null_ref() });
    (void)m.call("zrv/vm/Midp.startFailed(Ljava/lang/String;)V", { m.str("second") });
    // The null report was stored as an empty text, which still counts as a report. Neither
    // "second" nor the thread's "later" may replace it, so a check for emptiness instead of
    // presence would break this.
    EXPECT_EQ(m.vm->start_failure(), "") << "the library's report wins over the thread's";
}

TEST(MidpNatives, NotifyDestroyedHaltsAndEndsTheMachine)
{
    Machine m;
    EXPECT_EQ(m.call("zrv/vm/Midp.notifyDestroyed()V", {}).kind, NResult::Kind::Halt);
    EXPECT_TRUE(m.vm->midp.destroyed);
    EXPECT_EQ(m.vm->exit_status, 0);
    // Once the machine is destroyed, a slice has nothing to run and reports Idle.
    EXPECT_EQ(m.vm->run_slice().kind, SliceOutcome::Idle);
    // The launcher never loaded: there is nothing to shut down.
    m.vm->shutdown_midlet(std::chrono::seconds(1));
    // Looking the class up afterwards proves that the shutdown did not load the launcher as a side
    // effect.
    EXPECT_EQ(m.vm->find_class("javax/microedition/midlet/Launcher"), std::nullopt);
}

TEST(MidpNatives, ResourcesComeFromTheGameWithOrWithoutALeadingSlash)
{
    Machine m({ { "data/level.bin", { 1, 2, 3 } } });
    for (const char* name : { "data/level.bin", "/data/level.bin" }) {
        NResult res = m.call("zrv/vm/Midp.resource(Ljava/lang/String;)[B", { m.str(name) });
        ASSERT_EQ(res.kind, NResult::Kind::Return);
        const HeapArray* bytes = m.vm->heap.array(res.value.reference());
        ASSERT_NE(bytes, nullptr) << name;
        // Java bytes are signed, so the comparison is made over int8_t.
        EXPECT_EQ(std::vector<std::int8_t>(bytes->bytes(), bytes->bytes() + bytes->length()),
            (std::vector<std::int8_t> { 1, 2, 3 }));
    }
    // A missing resource is a null reference in a normal return; no exception is raised at this
    // level.
    NResult missing = m.call("zrv/vm/Midp.resource(Ljava/lang/String;)[B", { m.str("nope") });
    EXPECT_TRUE(is_null(missing.value.reference()));
}

TEST(MidpHostScreen, PublishKeepsOnlyChangesAndNothingOverACanvas)
{
    Machine m;
    const std::string publish = "zrv/vm/Midp.uiPublish(Ljava/lang/String;)V";
    EXPECT_EQ(m.vm->take_ui(), std::nullopt);
    (void)m.call(publish, { Value::null_ref() });
    EXPECT_EQ(m.vm->take_ui(), std::nullopt) << "withdrawing nothing is no change";

    // Before any screen change a text is kept; the same text twice is one change.
    (void)m.call(publish, { m.str("{\"kind\":\"list\"}") });
    (void)m.call(publish, { m.str("{\"kind\":\"list\"}") });
    // Taking the change also clears it, so the next take_ui has something to give only after a
    // further change.
    auto take = m.vm->take_ui();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->screen_json, "{\"kind\":\"list\"}");
    (void)m.call(publish, { m.str("{\"kind\":\"list\"}") });
    // The same text is compared with the last one published, not with what is still pending, so it
    // is no change even after the host has taken it.
    EXPECT_EQ(m.vm->take_ui(), std::nullopt);

    // A Canvas is current: texts are ignored, a withdrawal still counts.
    (void)m.call("zrv/vm/Midp.screenChanged(ILjava/lang/String;)V", { i(0), Value::null_ref() });
    // A null title is stored as an empty one.
    EXPECT_EQ(m.vm->midp.screen_title, "");
    (void)m.call(publish, { Value::null_ref() });
    (void)m.call(publish, { m.str("{\"kind\":\"form\"}") });
    take = m.vm->take_ui();
    ASSERT_TRUE(take);
    // A change without a text tells the host to drop its screen. The form published after the
    // withdrawal left no trace, because kind 0 was still current.
    EXPECT_EQ(take->screen_json, std::nullopt);

    (void)m.call("zrv/vm/Midp.screenChanged(ILjava/lang/String;)V", { i(7), m.str("Tiêu Đề") });
    // Kind 7 is folded into Other, while the title is kept unchanged.
    EXPECT_EQ(m.vm->midp.screen_kind, ScreenKind::Other);
    EXPECT_EQ(m.vm->midp.screen_title, "Tiêu Đề");
}

TEST(MidpHostScreen, ImagesOfBadShapeAreDroppedSilently)
{
    Machine m;
    const std::string image = "zrv/vm/Midp.uiImage(I[III)V";
    ObjId sixteen = m.int_array(16);
    struct Case {
        const char* name;
        std::int32_t id, width, height;
        ObjId pixels;
    };
    // Each row breaks one rule and keeps the others: the 2049 wide image has an array of matching
    // length, and the short array holds 10 pixels where 4 by 4 needs 16.
    const Case rejected[] = {
        { "too wide", 1, 2049, 1, m.int_array(2049) },
        { "no height", 1, 4, 0, sixteen },
        { "id 0", 0, 4, 4, sixteen },
        { "array too short", 1, 4, 4, m.int_array(10) },
        { "no array", 1, 4, 4, NULL_OBJ },
    };
    for (const Case& c : rejected) {
        EXPECT_EQ(m.call(image, { i(c.id), r(c.pixels), i(c.width), i(c.height) }).kind, NResult::Kind::Return);
        EXPECT_EQ(m.vm->take_ui(), std::nullopt) << c.name;
    }
    // Two images and no text change are one change; both arrive as PNG.
    (void)m.call(image, { i(5), r(sixteen), i(4), i(4) });
    (void)m.call(image, { i(6), r(sixteen), i(2), i(2) });
    auto take = m.vm->take_ui();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->screen_json, std::nullopt);
    // The second image uses 4 of the 16 pixels, so an array longer than width times height is
    // accepted. The images keep the order in which they were sent.
    ASSERT_EQ(take->images.size(), 2u);
    EXPECT_EQ(take->images[0].first, 5);
    EXPECT_EQ(take->images[1].first, 6);
    // The first four bytes of the PNG signature are enough to show that the pixels were encoded.
    for (const auto& [id, png] : take->images)
        EXPECT_EQ(std::string(png.begin(), png.begin() + 4), "\x89PNG") << id;
    EXPECT_EQ(m.vm->take_ui(), std::nullopt);
}

TEST(MidpHostScreen, AnActionsTextReachesThatActionOnly)
{
    Machine m;
    const std::string take_text = "zrv/vm/Midp.uiTakeText()Ljava/lang/String;";
    // The two later actions have equal numbers and differ in their text alone, so they must
    // neither be merged nor swap texts.
    m.vm->ui_action(1, 0, 0, "for the soft key");
    m.vm->ui_action(4, 2, 0, std::nullopt);
    m.vm->ui_action(4, 2, 0, "typed");
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::UI_ACTION, 1, 0, 0 }));
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::UI_ACTION, 4, 2, 0 }));
    // Taking the second event discarded the text of the first, which nobody had asked for. Without
    // that, this action would receive a text typed for another.
    EXPECT_EQ(m.text_of(m.call(take_text, {})), "null") << "the soft key's text is not this action's";
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::UI_ACTION, 4, 2, 0 }));
    EXPECT_EQ(m.text_of(m.call(take_text, {})), "typed");
    EXPECT_EQ(m.text_of(m.call(take_text, {})), "null") << "a text is taken once";

    // Actions still queued when the screen changes were meant for the old
    // one: they go, texts and all.
    m.vm->ui_action(4, 0, 0, "old screen");
    // The key press is posted before the screen changes, to show that the change removes queued
    // actions but leaves other events in place.
    m.vm->post_key(HostEvent::KEY_PRESSED, 35);
    (void)m.call("zrv/vm/Midp.screenChanged(ILjava/lang/String;)V", { i(2), m.str("Nhập") });
    m.vm->ui_action(4, 0, 0, "new screen");
    // The key is now at the front, since the old action ahead of it is gone.
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::KEY_PRESSED, 35, 0, 0 }));
    EXPECT_EQ(m.next(), (HostEvent { HostEvent::UI_ACTION, 4, 0, 0 }));
    EXPECT_EQ(m.text_of(m.call(take_text, {})), "new screen");
}

} // namespace
} // namespace zrv
