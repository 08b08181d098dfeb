// vm/exceptions: exception objects made by the VM, unwinding to handlers,
// stack text, class initialisation on first use and class constants.
//
// VM-made exceptions are plain objects: the class is loaded (never
// initialised), no constructor runs, and detailMessage and backtrace are
// filled directly. The stack is captured whole, as text, when the object is
// made.
#include <utility>

#include "classfile/classfile.h"
#include "vm/interp.h"
#include "vm/mod.h"

namespace zrv {

namespace {

// Turns a slashed class name into the form Java code sees: "java/lang/String" gives
// "java.lang.String". Works on a copy, so the caller's text is unchanged.
std::string dotted(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if (c == '/')
            c = '.';
    return s;
}

void append_console(Vm& vm, std::string_view text)
{
    vm.console.insert(vm.console.end(), text.begin(), text.end());
}

} // namespace

// Gives an object even when the wanted class cannot be loaded: java/lang/Error then stands in, and
// if that fails too the VM stops with an internal fault. Without a message, detailMessage keeps
// what new_object left there. The frames are only read, so the caller still has to pass the result
// to throw_exception or to the running code.
ObjId Vm::make_exception(std::vector<Frame>& frames, std::string_view class_name,
    std::optional<std::string_view> message)
{
    // The exception a native throws is made whatever the heap holds: an
    // OutOfMemoryError must be makeable at the limit.
    const bool capped = std::exchange(natives_capped, false);
    // Puts the old flag back on each way out, a C++ exception included. A nested make_exception
    // saves false and restores false, so it does not end the outer call's uncapped stretch early.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore { natives_capped, capped };
    auto c = load_class(class_name);
    if (!c) {
        c = load_class("java/lang/Error");
        if (!c)
            internal_fault("java/lang/Error in classlib");
    }
    ObjId e = new_object(*c);
    if (message) {
        ObjId text = new_string(*message);
        heap.fields(e).set(known_slots.throwable_detail_message, Value::of_ref(text));
    }
    // No constructor ran for this object, so there are no constructor frames to leave out and
    // NULL_OBJ asks for the whole stack.
    ObjId trace = capture_stack(frames, NULL_OBJ);
    heap.fields(e).set(known_slots.throwable_backtrace, Value::of_ref(trace));

    // The filter is a plain substring test on the name as requested, slashes included:
    // "lang/Error" matches java/lang/Error, "lang.Error" does not. It tests the requested name
    // even when java/lang/Error was made in its place.
    const std::optional<std::string>& filter = env_switches().trace_exceptions;
    if (filter && class_name.find(*filter) != std::string_view::npos) {
        std::string line = "[ngoại lệ] " + describe_exception(e) + "\n";
        append_console(*this, line);
    }
    return e;
}

// A malformed class file becomes ClassFormatError with the loader's text as it is. Each other kind
// becomes NoClassDefFoundError, whose text is treated as a class name and dotted.
ObjId Vm::load_error(std::vector<Frame>& frames, const LoadError& error)
{
    if (error.kind == LoadError::Format)
        return make_exception(frames, "java/lang/ClassFormatError", error.text);
    return make_exception(frames, "java/lang/NoClassDefFoundError", dotted(error.text));
}

// Builds the class name, then ": " and the message if there is one, then one "\n\tat " line for
// each non-null backtrace entry, for example "java.lang.Error: bad\n\tat a.B.run(B.java:12)". This
// text is used for tracing, for uncaught exceptions and as the message of
// ExceptionInInitializerError.
std::string Vm::describe_exception(ObjId exception)
{
    const HeapObj& obj = heap.get(exception);
    std::string text = classes[obj.class_index].dotted_name();
    // athrow takes any object: only a Throwable has these fields.
    std::optional<ClassIndex> throwable = find_class("java/lang/Throwable");
    if (!throwable)
        internal_fault("java/lang/Throwable is not loaded");
    const Fields fields = fields_of(exception, *throwable);
    Value message = fields[known_slots.throwable_detail_message];
    if (message.is_ref() && !is_null(message.ref)) {
        text += ": ";
        text += string_value(message.ref);
    }
    Value trace = fields[known_slots.throwable_backtrace];
    if (trace.is_ref() && !is_null(trace.ref)) {
        const HeapArray* lines = heap.array(trace.ref);
        if (lines && lines->kind() == ArrayKind::Reference) {
            for (std::uint32_t i = 0; i < lines->length(); ++i) {
                ObjId line = lines->refs()[i];
                if (is_null(line))
                    continue;
                text += "\n\tat ";
                text += string_value(line);
            }
        }
    }
    return text;
}

// Gives "a.B.run(B.java:12)", or "a.B.run(B.java)" when no line is recorded for the pc, or
// "a.B.run(Unknown Source)" when the class names no source file.
std::string Vm::frame_line(const Frame& frame) const
{
    const RtMethod& m = *frame.method;
    const RtClass& c = classes[m.class_index];
    std::string location;
    if (c.source_file) {
        location = *c.source_file;
        if (auto line = frame.code().line_at(frame.pc))
            location += ":" + std::to_string(*line);
    } else {
        location = "Unknown Source";
    }
    return c.dotted_name() + "." + m.name + "(" + location + ")";
}

// Returns a String array with the innermost frame first. A null exception keeps all the frames;
// otherwise the constructors still building that exception are cut from the top.
ObjId Vm::capture_stack(std::span<const Frame> frames, ObjId exception)
{
    std::size_t top = frames.size();
    if (!is_null(exception)) {
        // Leave out the exception's own constructors (subclass and superclass
        // alike); the first frame that is not one ends the skipping.
        while (top > 0) {
            const Frame& f = frames[top - 1];
            if (f.method->name != "<init>" || f.locals().empty())
                break;
            // Local 0 is the receiver. Comparing it with the exception keeps constructors of other
            // objects in the trace, such as one whose body throws.
            const Value self = f.locals()[0];
            if (!self.is_ref() || self.ref != exception)
                break;
            --top;
        }
    }
    std::vector<std::string> lines;
    lines.reserve(top);
    // Counts down so that frames[top - 1], the innermost frame kept, becomes element 0. Using i -
    // 1 lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = top; i > 0; --i)
        lines.push_back(frame_line(frames[i - 1]));
    std::vector<ObjId> strings;
    strings.reserve(lines.size());
    for (const std::string& line : lines)
        strings.push_back(new_string(line));
    ObjId array = new_array(known_classes.string_array, static_cast<std::uint32_t>(strings.size()));
    // The raw element pointer is taken after the last allocation, so nothing allocates while it is
    // in use.
    ObjId* elements = heap.array_mut(array)->refs();
    for (std::size_t i = 0; i < strings.size(); ++i)
        elements[i] = strings[i];
    return array;
}

// Searches from the innermost frame outwards. A frame with a matching handler is set up to
// continue there and the call returns; a frame without one is dropped. The pc of each frame must
// still lie in the instruction that threw or made the call, since the handler ranges are tested
// against it. When no frame is left, the exception goes to the console.
void Vm::throw_exception(ThreadIndex thread, std::vector<Frame>& frames, ObjId exception)
{
    while (!frames.empty()) {
        Frame& f = frames.back();
        // Read again for each frame, because leaving a class initialiser can replace the exception
        // with a new object of another class.
        const ClassIndex thrown = heap.get(exception).class_index;
        const ClassIndex owner = f.method->class_index;
        // Entries are tried in table order and the first match wins, so the order of the table
        // decides between nested try blocks.
        for (const ExceptionEntry& entry : f.code().exception_table) {
            // The end is exclusive: a range of 4 to 10 covers pc 4 up to 9.
            if (!(entry.start_pc <= f.pc && f.pc < entry.end_pc))
                continue;
            // A catch type of 0 matches whatever was thrown, which is how finally blocks are
            // encoded.
            if (entry.catch_type != 0) {
                // A catch type that cannot be read or loaded never matches,
                // and nothing is reported.
                std::optional<ClassIndex> catch_class;
                RtClass& k = classes[owner];
                if (entry.catch_type < k.cp_slots.size() && k.cp_slots[entry.catch_type].kind == CpSlot::Class) {
                    catch_class = k.cp_slots[entry.catch_type].index;
                } else if (k.class_file && entry.catch_type < k.cp_slots.size()) {
                    auto name = k.class_file->constant_pool.class_name(entry.catch_type);
                    if (name) {
                        auto loaded = load_class(std::string(*name));
                        if (loaded) {
                            catch_class = *loaded;
                            // Remembers the class so that the next throw through this entry takes
                            // the first branch. It goes through classes[owner] again because k was
                            // taken before load_class, which can add classes.
                            classes[owner].cp_slots[entry.catch_type] = CpSlot::of_class(*loaded);
                        }
                    }
                }
                if (!catch_class || !is_assignable(thrown, *catch_class))
                    continue;
            }
            // A handler starts with the exception as its sole operand, so whatever the interrupted
            // expression had pushed is discarded first.
            f.clear_stack();
            f.push(Value::of_ref(exception));
            f.pc = entry.handler_pc;
            return;
        }

        // The frame leaves the vector before its monitor is released and before any new exception
        // is made, so an ExceptionInInitializerError made below records only the callers.
        Frame dropped = std::move(frames.back());
        frames.pop_back();
        if (!is_null(dropped.monitor))
            (void)monitor_exit(thread, dropped.monitor);
        // The frame was running a class initialiser. Its class is now marked Failed, and later
        // calls of ensure_init answer with NoClassDefFoundError instead of running the initialiser
        // again.
        if (const auto init = dropped.init_class()) {
            classes[*init].init = ClassInit { ClassInit::Failed, 0 };
            auto error = load_class("java/lang/Error");
            bool is_error = error && is_assignable(heap.get(exception).class_index, *error);
            // An Error goes on unchanged; anything else is wrapped, with its full description,
            // stack included, as the message. The search then continues in the caller with the
            // wrapper.
            if (!is_error)
                exception = make_exception(frames, "java/lang/ExceptionInInitializerError", describe_exception(exception));
        }
    }

    const std::string description = describe_exception(exception);
    std::string name;
    // The name stays empty when the thread index is out of range, the thread has no object or its
    // name is null; the report is still written.
    if (thread < threads.size()) {
        ObjId object = threads[thread].object;
        if (!is_null(object)) {
            Value n = heap.fields(object)[known_slots.thread_name];
            if (n.is_ref() && !is_null(n.ref))
                name = string_value(n.ref);
        }
    }
    append_console(*this, "Exception in thread \"" + name + "\" " + description + "\n");
    // Goes by the thread's name, not its index, so whichever thread is called "main" sets
    // main_failure.
    if (name == "main")
        main_failure = description;
}

// Done means the class may be used now, Busy that another thread is initialising it, and Failed
// that exception has been set. Pushed means an initialiser frame was added: it must run first, and
// then the question must be asked again. With B extending A and both having initialisers, the
// first call pushes A's, and a call made once A is Done pushes B's.
InitOutcome Vm::ensure_init(ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c, ObjId& exception)
{
    RtClass& k = classes[c];
    switch (k.init.state) {
    case ClassInit::Running:
        // The initialising thread may use its own half-ready class; if it were told Busy, it would
        // wait for itself.
        return k.init.thread == thread ? InitOutcome::Done : InitOutcome::Busy;
    case ClassInit::Done:
        return InitOutcome::Done;
    case ClassInit::Failed:
        exception = make_exception(frames, "java/lang/NoClassDefFoundError", k.dotted_name());
        return InitOutcome::Failed;
    case ClassInit::Pending:
        break;
    }

    if (k.super_class) {
        InitOutcome answer = ensure_init(thread, frames, *k.super_class, exception);
        // Nothing of c has changed yet, so it stays Pending and a later call starts again from the
        // superclass.
        if (answer != InitOutcome::Done)
            return answer;
    }

    // String constants of static fields: interned now, before <clinit>.
    if (k.class_file) {
        const ClassFile& cf = *k.class_file;
        // Both lists are walked with one index, so they must be in the same order; the smaller
        // size keeps the index inside both.
        const std::size_t count = std::min(cf.fields.size(), k.fields.size());
        for (std::size_t i = 0; i < count; ++i) {
            const MemberInfo& field = cf.fields[i];
            // 0x0008 is the static flag. Constants of instance fields are passed over here, and so
            // are static constants that are not strings.
            if (!(field.access_flags & 0x0008) || !field.constant_value)
                continue;
            auto constant = cf.constant_pool.get(*field.constant_value);
            if (!constant || (*constant)->tag != ConstantTag::String)
                continue;
            auto text = cf.constant_pool.utf8_raw((*constant)->string_index());
            if (!text)
                continue;
            std::vector<std::uint16_t> units = (*text)->to_utf16();
            ObjId s = intern(std::u16string(units.begin(), units.end()));
            RtClass& again = classes[c];
            again.statics[again.fields[i].slot] = Value::of_ref(s);
        }
    }

    // Set before the initialiser can run, so that its own uses of the class get Done while other
    // threads get Busy.
    classes[c].init = ClassInit { ClassInit::Running, thread };
    const MemberId clinit = nd("<clinit>", "()V");
    RtClass& ready = classes[c];
    if (auto it = ready.method_ids.find(clinit); it != ready.method_ids.end()) {
        RtMethod& method = *ready.methods[it->second];
        if (method.code) {
            // On the thread's value stack when it has room, else on one of
            // its own (initialisers are not refused for depth).
            std::optional<Frame> placed = Frame::make_on(frames, method, {});
            Frame frame = placed ? std::move(*placed) : Frame::make(method, {});
            // make_on has already called stack_on when it placed the frame above others, so only
            // the frame with its own stack needs it here.
            if (!placed)
                frame.stack_on(frames);
            // Names the class this frame initialises; throw_exception relies on it to mark the
            // right class Failed when the frame is dropped.
            frame.extra().init_marker = c;
            frames.push_back(std::move(frame));
            return InitOutcome::Pushed;
        }
    }
    // Without initialiser code there is nothing to run, so the class is ready at once and no frame
    // is pushed.
    classes[c].init = ClassInit { ClassInit::Done, 0 };
    return InitOutcome::Done;
}

// Answers from the slot cache when it can, else reads the name, loads the class and fills the
// slot. Failures are not cached, so the next use tries again. The class is loaded but not
// initialised; that is left to ensure_init.
Expected<ClassIndex, ObjId> Vm::resolve_class(std::vector<Frame>& frames, ClassIndex c, std::uint16_t index)
{
    RtClass& k = classes[c];
    if (index < k.cp_slots.size() && k.cp_slots[index].kind == CpSlot::Class)
        return k.cp_slots[index].index;
    if (!k.class_file)
        internal_fault("constant pool read of a class that has no class file");
    auto name = k.class_file->constant_pool.class_name(index);
    if (!name)
        return unexpected(make_exception(frames, "java/lang/ClassFormatError", name.error().message));
    auto loaded = load_class(std::string(*name));
    if (!loaded)
        return unexpected(load_error(frames, loaded.error()));
    RtClass& again = classes[c];
    if (index < again.cp_slots.size())
        again.cp_slots[index] = CpSlot::of_class(*loaded);
    return *loaded;
}

// Picks the method an invokespecial runs. Constructors, private methods and methods of the current
// class are taken as named. A superclass method is searched anew from the direct superclass: with
// C extending B extending A, a call in C that names A.f runs B.f if B overrides it.
RtMethod* Vm::special_target(ClassIndex current, RtMethod* method)
{
    constexpr std::uint16_t ACC_PRIVATE = 0x0002;
    if (method->name == "<init>" || (method->access_flags & ACC_PRIVATE))
        return method;
    const ClassIndex declaring = method->class_index;
    if (declaring == current)
        return method;
    const RtClass& c = classes[current];
    if (!(c.access_flags & RtClass::ACC_SUPER) || classes[declaring].is_interface())
        return method;
    if (!is_assignable(current, declaring) || !c.super_class)
        return method;
    RtMethod* found = find_virtual(*c.super_class, method->nd);
    return found ? found : method;
}

// Needs at least one length, and none may be negative, since the cast would turn -1 into
// 4294967295. Lengths 2 and 3 make an outer array of 2 and then, by recursion, two arrays of 3.
ObjId Vm::new_multi_array(ClassIndex array_class, std::span<const std::int32_t> lengths)
{
    const RtClass& c = classes[array_class];
    if (!c.array)
        internal_fault("not an array class");
    const char element = c.array->element;
    const std::optional<ClassIndex> component = c.array->component;
    const std::uint32_t length = static_cast<std::uint32_t>(lengths[0]);
    ObjId outer = heap.alloc(array_class, ArrayData::new_of(element, length));
    // A zero length ends the recursion: lengths 0 and 5 make just the empty outer array.
    // Dimensions without a length keep the elements as allocated.
    if (lengths.size() == 1 || length == 0 || !component)
        return outer;
    for (std::uint32_t i = 0; i < length; ++i) {
        ObjId inner = new_multi_array(*component, lengths.subspan(1));
        // The outer array is looked up again on each pass, because the recursive call allocates
        // and an earlier pointer might no longer hold.
        heap.array_mut(outer)->refs()[i] = inner;
    }
    return outer;
}

} // namespace zrv
