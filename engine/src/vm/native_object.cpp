// vm/native_object: Class.newInstance, which hands control back to the
// interpreter to run the constructor, and the helpers the java.lang natives
// share.
#include <string>

#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::native {

NResult throw_new(Vm& vm, Ctx& ctx, std::string_view class_name, std::optional<std::string_view> message)
{
    return NResult::thrown(vm.make_exception(ctx.frames, class_name, message));
}

NResult null_pointer(Vm& vm, Ctx& ctx)
{
    return throw_new(vm, ctx, "java/lang/NullPointerException");
}

// Runs on every attempt until the class is initialised: a pushed initialiser
// makes the same call run again, and the checks before it are cheap.
NResult class_new_instance(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return throw_new(vm, ctx, "java/lang/NullPointerException");
    ClassIndex c = vm.mirror_class(self);
    {
        const RtClass& k = vm.classes[c];
        if (k.is_interface() || (k.access_flags & RtClass::ACC_ABSTRACT) || k.array)
            return throw_new(vm, ctx, "java/lang/InstantiationException", k.dotted_name());
    }
    // A copy of the MIDlet instantiated again starts from a reset copy; the
    // native runs again after a pushed initialiser and must not reset twice.
    vm.before_new_instance(ctx.thread, c);
    ObjId exception = NULL_OBJ;
    switch (vm.ensure_init(ctx.thread, ctx.frames, c, exception)) {
    case InitOutcome::Done: break;
    case InitOutcome::Failed: return NResult::thrown(exception);
    case InitOutcome::Pushed:
    case InitOutcome::Busy: return NResult::reenter(); // an initialiser was pushed, or runs on another thread
    }
    // Only a constructor the class declares itself counts.
    const RtClass& k = vm.classes[c];
    auto declared = k.method_ids.find(vm.nd("<init>", "()V"));
    if (declared == k.method_ids.end())
        return throw_new(vm, ctx, "java/lang/InstantiationException", k.dotted_name());
    RtMethod* constructor = k.methods[declared->second].get();
    ObjId object = vm.new_object(c);
    vm.after_new_instance(c, object);
    return NResult::call_method(constructor, { Value::of_ref(object) }, Value::of_ref(object));
}

} // namespace zrv::native
