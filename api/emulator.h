// emulator: the engine API's function table and the process-wide dispatcher.
//
// Each function id has a fixed kind and wire shape; the table and the record
// layouts together make up the API definition that api_content_hash()
// identifies. A function whose body is not part of this build keeps its id,
// kind and shape and answers an internal failure that names it.
#pragma once

#include "api/dispatch.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zrv::api {

// Every id from 1 to 30, in id order; unused ids have no name.
std::span<const FunctionEntry> function_table();
// The record layouts as the definition states them, e.g. "FrameMeta{u32,u32}".
std::string_view record_layouts();
// The number that identifies this definition (ZRV_API_CONTENT_HASH).
int32_t content_hash();

// The dispatcher of the exported entries, over the process handle table and
// pool; created on first use.
Dispatcher& process_dispatcher();

} // namespace zrv::api
