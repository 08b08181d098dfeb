// vm/javase: the natives of the Java SE additions of the class library.
#include "vm/javase.h"

#include "vm/mod.h"

namespace zrv::javase {

namespace {

// Class.getPrimitiveClass: the class of a primitive type by its Java name;
// the wrappers' TYPE constants are made with it.
NResult class_get_primitive(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    if (args.empty())
        internal_fault("missing native argument 0");
    ObjId name = args[0].reference();
    if (is_null(name))
        return NResult::thrown(vm.make_exception(ctx.frames, "java/lang/NullPointerException", std::nullopt));
    auto letter = primitive_code(vm.string_value(name));
    auto c = letter ? vm.primitive_class(*letter) : std::nullopt;
    return NResult::ret(Value::of_ref(c ? vm.mirror(*c) : NULL_OBJ));
}

} // namespace

// FIXME: the other reflection, big-integer, digest, cipher and certificate
// natives are registered here once they exist.
std::vector<NativeEntry> natives()
{
    return {
        { "java/lang/Class.getPrimitiveClass(Ljava/lang/String;)Ljava/lang/Class;", class_get_primitive },
    };
}

} // namespace zrv::javase
