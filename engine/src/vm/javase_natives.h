// vm/javase_natives: the groups of the Java SE native table, each from its
// own file, and the field accessors they share. Private to the VM module;
// javase.h is the table's door.
#pragma once

#include <string_view>
#include <vector>

#include "vm/class.h"
#include "vm/native.h"

namespace zrv {

class Vm;

namespace javase {

// A named instance field of a heap object, by the object's own class.
Value get_field(Vm& vm, ObjId object, std::string_view name, std::string_view descriptor);
// Writes a named instance field of an object of class c.
void set_field(Vm& vm, ObjId object, ClassIndex c, std::string_view name, std::string_view descriptor, Value value);

// zrv/vm/Crypto: digest, hmac, block, randomBytes (javase_crypto.cpp).
std::vector<NativeEntry> crypto_natives();

// zrv/vm/Big: parse, format, op, modPow, compare, shift (javase_big.cpp).
std::vector<NativeEntry> big_natives();

// Class.getMethod0, getPrimitiveClass, getDeclaredFields0, Method.invoke*,
// Field.get, Array.getLength (javase_reflect.cpp).
std::vector<NativeEntry> reflection_natives();

} // namespace javase
} // namespace zrv
