// Test harness: runs the Java test programs of tests/java/vm on the VM.
//
// Programs report through the natives of their class Out (src/Out.java),
// which the harness binds into each machine's native map; everything lands in
// the machine's console, after which come the uncaught-exception lines the
// machine itself writes, as OpenJDK's stderr follows its stdout.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vm/mod.h"

namespace zrv::test {

// The class directory the build compiled the programs into.
std::string program_classes();
// A machine over the built-in library plus the programs, Out bound.
std::unique_ptr<Vm> program_vm(const std::vector<std::string>& extra_dirs = {});
// Binds the Out natives into a machine's native map.
void bind_out(Vm& vm);

struct ProgramRun {
    std::string console;
    std::optional<VmError> error; // none after a normal end
};

// Runs a program's main to completion (or the timeout).
ProgramRun run_program(const std::string& main_class, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Java's Float.toString and Double.toString for the values the programs print.
std::string java_text(double v);
std::string java_text(float v);

std::string read_text(const std::string& path);

} // namespace zrv::test
