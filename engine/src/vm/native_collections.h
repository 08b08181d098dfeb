// vm/native_collections: the three java.util fast paths.
//
// Vector.elementAt, the private Hashtable.find behind every Hashtable lookup,
// and HashtableEnumeration.hasMoreElements are the calls MIDlets make in
// their inner loops. These natives read the collections' fields through the
// slots Vm::create looked up (KnownSlots) and push no Java frame. A
// Hashtable lookup is done here only for String and Integer keys over
// String and Integer entries; any other key, or an entry this code cannot
// compare, hands the whole lookup to the Java method findSlow (NResult::Call),
// so both paths always give the same answer.
//
// Thread: the owning Vm's host thread, inside a slice.
#pragma once

#include <span>

#include "vm/call.h"
#include "vm/value.h"

namespace zrv {
class Vm;
} // namespace zrv

namespace zrv::native {

// java/util/Vector.elementAt(I)Ljava/lang/Object; (receiver, index).
NResult vector_element_at(Vm& vm, Ctx& ctx, std::span<const Value> args);
// java/util/Hashtable.find(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;
// (receiver, key): the entry, null, or a Call of findSlow(key).
NResult hashtable_find(Vm& vm, Ctx& ctx, std::span<const Value> args);
// java/util/HashtableEnumeration.hasMoreElements()Z (receiver): advances
// the enumeration's index and entry fields to the next entry.
NResult hashtable_enum_has_more(Vm& vm, Ctx& ctx, std::span<const Value> args);

} // namespace zrv::native
